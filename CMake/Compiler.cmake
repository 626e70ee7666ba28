# How every file of the project is compiled and linked.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

# Line tables are enough for stack traces. For a debugger, configure with -DCMAKE_CXX_FLAGS=-g.
set(CMAKE_CXX_FLAGS_DEBUG "-O0 -D_GLIBCXX_ASSERTIONS")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
string(PREPEND CMAKE_CXX_FLAGS "-gline-tables-only ")

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options(
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wimplicit-fallthrough -Werror
    -Wno-missing-field-initializers # a description names only what differs from its defaults
    -ffp-contract=off               # runs repeat, whatever the processor
    -fno-math-errno
    -ffunction-sections
    -fPIC                           # programs and modules share libraries and precompiled headers
    # Log lines and stack traces name files from the root of the project.
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/= -fmacro-prefix-map=../../= -fdebug-compilation-dir=.)
add_link_options(-fuse-ld=lld LINKER:--as-needed LINKER:--gc-sections LINKER:--threads=2)

set(VORNA_SANITIZERS "" CACHE STRING "The list given to -fsanitize=")

# What games run on is optimised across files as well: the engine is made of many small calls between libraries, and
# most of them are inlined only once the linker sees the whole program. The cache lets the programs that link the same
# libraries share the work.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT VORNA_SANITIZERS)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    add_link_options(LINKER:--thinlto-cache-dir=${PROJECT_BINARY_DIR}/LinkCache LINKER:--thinlto-cache-policy=cache_size_bytes=2g)
    # Functions whose code came out the same are kept once, where nothing takes their address: a smaller program maps
    # fewer pages as it starts.
    add_link_options(LINKER:--icf=safe)
    # Each such link compiles the program on as many threads as it may use, so a few at a time fill the machine and keep
    # its memory in bounds.
    set_property(GLOBAL PROPERTY JOB_POOLS link=6)
    set(CMAKE_JOB_POOL_LINK link)
endif()

if(VORNA_SANITIZERS)
    # The engine has its own type system, so the checks that lean on the language's find nothing worth their cost.
    add_compile_options(-fsanitize=${VORNA_SANITIZERS} -fno-sanitize=vptr,function -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${VORNA_SANITIZERS})
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(ccache_settings CCACHE_DEPEND=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")

    # Not the default: a cached precompiled header names the checkout that made it, and once that checkout is gone,
    # everything built on the header stays out of date until the cache is cleared.
    option(VORNA_SHARE_CACHE "Share compiler results with the other checkouts of this machine" $ENV{VORNA_SHARE_CACHE})
    if(VORNA_SHARE_CACHE)
        list(APPEND ccache_settings CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1)
        add_compile_options("SHELL:-Xclang -fno-validate-pch")
        set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH
            -Xclang -emit-pch -Xclang -fmodules-embed-all-files -include <PCH_HEADER> -x c++-header)
        set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
    endif()
    set(CMAKE_CXX_COMPILER_LAUNCHER env ${ccache_settings} ${CCACHE})
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)
