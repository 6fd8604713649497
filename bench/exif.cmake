# The EXIF reader: reading the three dates and patching one tag of many files, per file, and the
# cost of decoding the other tags. Its test files are made by the JPEG fixture of the media layer's
# tests; the sample photos are read from the shared folder when it exists.
find_package(JPEG REQUIRED)
tavik_bench(exif_bench exif_bench.cpp ${PROJECT_SOURCE_DIR}/tests/media/jpeg/JpegFixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/media/jpeg/TinyJpegLibjpeg.cpp)
target_include_directories(exif_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/media/jpeg)
target_link_libraries(exif_bench PRIVATE tavik_media JPEG::JPEG)
target_compile_definitions(exif_bench
                           PRIVATE TAVIK_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/../shared/samples")
