#include "platform/JpegHeaderDecoder.h"

// objbase.h and wincodec.h need windows.h first.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
// clang-format on

#include <utility>
#include <vector>

namespace tavik::platform {
namespace {

// Holds one reference of a COM object and releases it.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (m_object != nullptr) m_object->Release();
  }
  T* get() const { return m_object; }
  T** receive() { return &m_object; }
  void** receiveVoid() { return reinterpret_cast<void**>(&m_object); }

 private:
  T* m_object = nullptr;
};

// COM on this thread for as long as it lives; a thread that had it already keeps its own.
class ComThread {
 public:
  ComThread() : m_result(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComThread() {
    if (SUCCEEDED(m_result)) ::CoUninitialize();
  }
  ComThread(const ComThread&) = delete;
  ComThread& operator=(const ComThread&) = delete;
  bool usable() const { return SUCCEEDED(m_result) || m_result == RPC_E_CHANGED_MODE; }

 private:
  HRESULT m_result;
};

}  // namespace

JpegHeaderCheck checkJpegHeader(std::span<const std::uint8_t> header) {
  const ComThread com;
  if (!com.usable()) return JpegHeaderCheck::NoDecoder;
  ComRef<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.receiveVoid()))) {
    return JpegHeaderCheck::NoDecoder;
  }
  ComRef<IWICBitmapDecoder> decoder;
  if (FAILED(factory.get()->CreateDecoder(GUID_ContainerFormatJpeg, nullptr, decoder.receive()))) {
    return JpegHeaderCheck::NoDecoder;
  }
  // The header ends where the image data would begin. An EOI marker after it ends the stream
  // there: a decoder that reads on past the header (as Wine's does) finds a complete stream with
  // no image data instead of one cut short, which it would refuse.
  std::vector<BYTE> stream(header.begin(), header.end());
  stream.push_back(0xFF);
  stream.push_back(0xD9);
  ComRef<IWICStream> memory;
  if (FAILED(factory.get()->CreateStream(memory.receive())) ||
      FAILED(
          memory.get()->InitializeFromMemory(stream.data(), static_cast<DWORD>(stream.size())))) {
    return JpegHeaderCheck::NoDecoder;
  }
  // The decoder reads the header when it is given the stream; the frame's size comes from it.
  ComRef<IWICBitmapFrameDecode> frame;
  UINT width = 0;
  UINT height = 0;
  const bool decoded =
      SUCCEEDED(decoder.get()->Initialize(memory.get(), WICDecodeMetadataCacheOnDemand)) &&
      SUCCEEDED(decoder.get()->GetFrame(0, frame.receive())) &&
      SUCCEEDED(frame.get()->GetSize(&width, &height)) && width > 0 && height > 0;
  return decoded ? JpegHeaderCheck::Decodes : JpegHeaderCheck::DoesNotDecode;
}

}  // namespace tavik::platform
