// Creating Qt objects that their parent owns.
#pragma once

#include <utility>

namespace tavik::ui {

// Creates a T whose last constructor argument is its parent, which owns it and deletes it with
// itself (Qt's object tree); a T created without a parent is handed to one when it is added,
// as a layout added to another layout is.
template <class T, class... Args>
T* ownedBy(Args&&... args) {
  return new T(std::forward<Args>(args)...);
}

}  // namespace tavik::ui
