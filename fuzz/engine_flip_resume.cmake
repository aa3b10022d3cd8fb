# The entry kept beside a game slot for a Flip caught while switching the screens.
add_executable(engine_flip_resume_seeds ${CMAKE_CURRENT_LIST_DIR}/engine_flip_resume_seeds.cpp)
target_include_directories(engine_flip_resume_seeds PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(engine_flip_resume_seeds PRIVATE novu_authoring)
set_target_properties(engine_flip_resume_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
novu_fuzz_target(engine_flip_resume
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_flip_resume.cpp
  DEPS novu_authoring
  SEEDS ${PROJECT_BINARY_DIR}/engine_flip_resume_seeds)
add_dependencies(fuzz_seeds_engine_flip_resume engine_flip_resume_seeds)
