# The few verbs that the folders' CMakeLists.txt files are written in. They share these arguments:
#   USES      libraries of the project that the target builds on
#   PACKAGES  system libraries, by their pkg-config names; their headers stay private to the target
#   SOURCES   the files to compile, where they are not simply all the .cpp files of the folder

set(VORNA_STANDARD_HEADERS
    <algorithm> <array> <atomic> <bit> <cmath> <cstdint> <cstring> <functional> <limits> <map> <memory> <mutex>
    <optional> <set> <span> <string> <string_view> <unordered_map> <utility> <variant> <vector>)

# A target that exists only to hold precompiled headers for others.
function(_vorna_precompile name)
    file(CONFIGURE OUTPUT ${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
_vorna_precompile(EngineHeaders ${VORNA_STANDARD_HEADERS})
_vorna_precompile(TestHeaders ${VORNA_STANDARD_HEADERS} <filesystem> <gmock/gmock.h> <gtest/gtest.h>)
target_link_libraries(TestHeaders PRIVATE GTest::gmock)

# The .cpp files in and below the current folder, less those of subfolders that have a CMakeLists.txt of their own.
function(_vorna_folder_sources result)
    # Relative, since the path of the checkout may hold characters that mean something in a pattern.
    file(GLOB_RECURSE sources RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS *.cpp)
    file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} */CMakeLists.txt)
    list(REMOVE_ITEM nested CMakeLists.txt)
    foreach(file IN LISTS nested)
        cmake_path(GET file PARENT_PATH folder)
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

function(_vorna_fill_target name headers)
    cmake_parse_arguments(arg "" "" "USES;PACKAGES;SOURCES" ${ARGN})
    if(NOT arg_SOURCES)
        _vorna_folder_sources(arg_SOURCES)
    endif()
    target_sources(${name} PRIVATE ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_USES})
    target_precompile_headers(${name} REUSE_FROM ${headers})
    foreach(package IN LISTS arg_PACKAGES)
        pkg_check_modules(${package} QUIET REQUIRED IMPORTED_TARGET GLOBAL ${package})
        target_link_libraries(${name} PRIVATE PkgConfig::${package})
    endforeach()
endfunction()

# A library. The programs that build on it, directly or through other libraries, get all of its object files, so
# that classes which register themselves survive linking (`vorna_link_object_files`).
function(vorna_library name)
    add_library(${name} OBJECT)
    _vorna_fill_target(${name} EngineHeaders ${ARGN})
endfunction()

# A program in bin/.
function(vorna_program name)
    add_executable(${name})
    _vorna_fill_target(${name} EngineHeaders ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VORNA_LINKED_TARGETS ${name})
endfunction()

# A library in lib/ that the player loads at run time.
function(vorna_module name)
    add_library(${name} MODULE)
    _vorna_fill_target(${name} EngineHeaders ${ARGN})
    set_property(GLOBAL APPEND PROPERTY VORNA_LINKED_TARGETS ${name})
endfunction()

# A library of fixtures for tests.
function(vorna_test_library name)
    add_library(${name} OBJECT)
    _vorna_fill_target(${name} TestHeaders ${ARGN})
    target_link_libraries(${name} PUBLIC GTest::gmock)
endfunction()

# The program <library>Tests. With THREADED, `./dev check` also runs it under the thread sanitizer.
function(vorna_tests library)
    cmake_parse_arguments(arg "THREADED" "" "" ${ARGN})
    set(name ${library}Tests)
    add_executable(${name})
    _vorna_fill_target(${name} TestHeaders ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE $<TARGET_NAME_IF_EXISTS:${library}> TestSupport GTest::gmock_main)
    set_property(GLOBAL APPEND PROPERTY VORNA_LINKED_TARGETS ${name})
    set(label ${library})
    if(arg_THREADED)
        set(label threaded)
        add_dependencies(ThreadedTests ${name})
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
        PROPERTIES TIMEOUT 300 LABELS ${label})
endfunction()
add_custom_target(ThreadedTests)

# The libFuzzer program fuzz-<name>. Other presets only compile its sources, so that they cannot go stale.
function(vorna_fuzzer name)
    if(VORNA_SANITIZERS MATCHES fuzzer)
        vorna_program(fuzz-${name} ${ARGN})
        target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
    else()
        vorna_library(fuzz-${name} ${ARGN})
    endif()
endfunction()

# Adds the folders that match the patterns and hold a CMakeLists.txt.
function(vorna_add_folders)
    foreach(pattern IN LISTS ARGN)
        file(GLOB files CONFIGURE_DEPENDS ${pattern}/CMakeLists.txt)
        _vorna_add_folders_of(${files})
    endforeach()
endfunction()

# Adds every folder below `root` that holds a CMakeLists.txt.
function(vorna_add_folder_tree root)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
    _vorna_add_folders_of(${files})
endfunction()

function(_vorna_add_folders_of)
    foreach(file IN LISTS ARGN)
        cmake_path(GET file PARENT_PATH folder)
        add_subdirectory(${folder})
    endforeach()
endfunction()

# Adds the folders of the floor plan, from the ground up.
function(vorna_add_floors plan)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${plan})
    file(STRINGS ${plan} floors REGEX "^[0-9]")
    list(REVERSE floors)
    string(REGEX MATCHALL "[A-Za-z][^ ;]*" folders "${floors}")
    vorna_add_folders(${folders})
endfunction()

# The object libraries that a target's users build on through it: the target itself, if it is one, and what it passes
# on to its users, followed to the end. Kept once worked out, since libraries share much of what lies below them.
function(_vorna_passed_on_objects target result)
    get_property(known GLOBAL PROPERTY VORNA_PASSED_ON_${target} SET)
    if(NOT known)
        set(objects)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY")
            set(objects ${target})
            get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
            _vorna_objects_of_links("${links}" below)
            list(APPEND objects ${below})
            list(REMOVE_DUPLICATES objects)
        endif()
        set_property(GLOBAL PROPERTY VORNA_PASSED_ON_${target} "${objects}")
    endif()
    get_property(objects GLOBAL PROPERTY VORNA_PASSED_ON_${target})
    set(${result} "${objects}" PARENT_SCOPE)
endfunction()

function(_vorna_objects_of_links links result)
    set(objects)
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<TARGET_NAME_IF_EXISTS:(.*)>$" "\\1" link "${link}")
        if(TARGET "${link}")
            _vorna_passed_on_objects(${link} below)
            list(APPEND objects ${below})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES objects)
    set(${result} "${objects}" PARENT_SCOPE)
endfunction()

# Gives every program, test program and module the object files of all the libraries it builds on, directly or
# through others. Called once every folder is added. (Object libraries pass their objects only to their direct users;
# passing them on through interface sources instead makes generating the build grow with every path through the graph.)
function(vorna_link_object_files)
    get_property(targets GLOBAL PROPERTY VORNA_LINKED_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(links ${target} LINK_LIBRARIES)
        _vorna_objects_of_links("${links}" objects)
        foreach(object IN LISTS objects)
            target_sources(${target} PRIVATE $<TARGET_OBJECTS:${object}>)
        endforeach()
    endforeach()
endfunction()
