# The large-centre generator, built on the program's own services, and the tool that prepares a
# copy of a generated centre for scripts/screens.sh. Part of the benchmarks' build; in a build
# without them (no benchmark library needed) they are built only when asked for by name.
set(DARSOVA_GENERATOR_DIR ${PROJECT_SOURCE_DIR}/bench)
if(DARSOVA_BENCH)
  set(DARSOVA_GENERATOR_ONLY_ASKED "")
else()
  set(DARSOVA_GENERATOR_ONLY_ASKED EXCLUDE_FROM_ALL)
endif()

add_library(darsova_bench_centre STATIC ${DARSOVA_GENERATOR_ONLY_ASKED} ${DARSOVA_GENERATOR_DIR}/large_centre.cpp
            ${DARSOVA_GENERATOR_DIR}/centre_year.cpp)
target_include_directories(darsova_bench_centre PUBLIC ${DARSOVA_GENERATOR_DIR})
target_link_libraries(darsova_bench_centre PUBLIC darsova_services darsova_mapper_writes)

add_executable(darsova_generate_centre ${DARSOVA_GENERATOR_ONLY_ASKED} ${DARSOVA_GENERATOR_DIR}/generate_centre.cpp)
target_link_libraries(darsova_generate_centre PRIVATE darsova_bench_centre)

add_executable(darsova_screens_centre ${DARSOVA_GENERATOR_ONLY_ASKED} ${DARSOVA_GENERATOR_DIR}/screens_centre.cpp)
target_link_libraries(darsova_screens_centre PRIVATE darsova_bench_centre)
