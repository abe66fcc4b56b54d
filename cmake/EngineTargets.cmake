# Shared settings for the project's own targets: warnings as errors and the include root.

# Applies the project's warning set and include root to one of our own targets.
function(engine_target_setup target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Declares a static library from every .cpp below the given folders (relative to the caller).
function(engine_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A subsystem whose sources have not been written yet still offers its include root.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  engine_target_setup(${target})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# Builds test code without optimisation (the code under test keeps the build type's flags) and with
# the precompiled GoogleTest header of engine_test_pch, which every test program shares.
function(engine_test_code_setup target)
  engine_target_setup(${target})
  target_compile_options(${target} PRIVATE -O0)
  target_link_libraries(${target} PRIVATE GTest::gtest)
  if(TARGET engine_test_pch)
    target_precompile_headers(${target} REUSE_FROM engine_test_pch)
  endif()
endfunction()

# Declares one GoogleTest program from every .cpp in the caller's folder and registers its tests.
# By default the program runs like the engine's programs: operator new and delete go through the
# memory manager, started in tracking mode by the test main. NO_HOOKS gives a plain program with
# GoogleTest's own main, for code that must not depend on the memory manager. SERIAL runs its
# tests alone, for tests that measure a whole machine's load.
function(engine_test target)
  cmake_parse_arguments(ARG "NO_HOOKS;SERIAL" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${target} ${sources})
  engine_test_code_setup(${target})
  if(ARG_NO_HOOKS)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} engine_memhooks engine_test_main GTest::gtest)
  endif()
  set(properties TIMEOUT 120 ENVIRONMENT "ENGINE_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# Adds every direct sub-folder of the caller's folder that has a CMakeLists.txt, in name order,
# after the folders named in FIRST.
function(engine_add_subfolders)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  foreach(dir IN LISTS ARG_FIRST)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(dir ${child} DIRECTORY)
    if(NOT dir IN_LIST ARG_FIRST)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
