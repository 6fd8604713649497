# Dates inside media beyond JPEG: per-file cost of reading and changing a video's dates beside a
# small JPEG's, and of a 4 GiB video (sparse media data) beside a small one. The samples are read
# from the shared folder; without it the benchmark reports that it cannot run.
find_package(JPEG REQUIRED)
tavik_bench(media_bench media_bench.cpp ${PROJECT_SOURCE_DIR}/tests/media/jpeg/JpegFixture.cpp
            ${PROJECT_SOURCE_DIR}/tests/media/jpeg/TinyJpegLibjpeg.cpp)
target_include_directories(media_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/media/jpeg)
target_link_libraries(media_bench PRIVATE tavik_media JPEG::JPEG)
target_compile_definitions(media_bench
                           PRIVATE TAVIK_SAMPLES_DIR="${PROJECT_SOURCE_DIR}/../shared/samples")
