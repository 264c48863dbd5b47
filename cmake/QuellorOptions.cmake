# Compile settings shared by every target of the project.
add_library(quellor_options INTERFACE)
target_compile_features(quellor_options INTERFACE cxx_std_20)
target_compile_definitions(quellor_options INTERFACE
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_FOREACH
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_DISABLE_DEPRECATED_BEFORE=0x060000
    QUELLOR_VERSION="${PROJECT_VERSION}")
if(MSVC)
    target_compile_options(quellor_options INTERFACE /W4 /utf-8 /permissive-)
    if(QUELLOR_WERROR)
        target_compile_options(quellor_options INTERFACE /WX)
    endif()
else()
    # -Wshadow=local is GCC's alone; clang would warn about an unknown option.
    target_compile_options(quellor_options INTERFACE -Wall -Wextra -Wnon-virtual-dtor
                                                     $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>)
    # Hardened as Debian builds its packages: checked buffer functions where the optimiser can
    # check them, and relocations read-only once bound at start.
    target_compile_options(quellor_options INTERFACE
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
        target_link_options(quellor_options INTERFACE LINKER:-z,relro LINKER:-z,now)
    endif()
    if(QUELLOR_WERROR)
        target_compile_options(quellor_options INTERFACE -Werror)
    endif()
endif()

# Every library is instrumented, so a fault is caught wherever it happens. Any finding of
# UndefinedBehaviorSanitizer ends the program, as AddressSanitizer's do, so that tests fail on it.
# -O1 and line tables keep the build quick and the reports readable.
if(QUELLOR_SANITIZE OR QUELLOR_FUZZ)
    target_compile_options(quellor_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                     -fno-omit-frame-pointer -O1
                                                     $<IF:$<CXX_COMPILER_ID:GNU>,-g1,-gline-tables-only>)
    target_link_options(quellor_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUELLOR_FUZZ)
    target_compile_options(quellor_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
