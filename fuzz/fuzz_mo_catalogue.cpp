// Fuzz target of the MO catalogue reader: the input is a catalogue file. A catalogue that parses
// answers its keys with non-empty translations only; no read goes outside its bytes.
//
// The seeds in corpus/fuzz_mo_catalogue are the German catalogue and small catalogues written
// by tests/i18n/MoBuilder.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "i18n/MoCatalogue.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto catalogue = tavik::i18n::MoCatalogue::parse(std::span<const std::uint8_t>(data, size));
  if (!catalogue) return 0;
  for (const auto& entry : catalogue->entries()) {
    const auto found = catalogue->lookup(entry.key);
    check(!found || !found->empty());
  }
  static_cast<void>(catalogue->lookup("Tavik"));
  return 0;
}
