# How the tests of the Wine tiers are added. They all run in the one Wine prefix
# of the build and change its user's registry, shell folders and temporary
# folder, so each holds the lock that keeps them from running at the same time.
#
#   kvr_add_wine_test(NAME COMMAND program args... TIMEOUT seconds
#                     [ENVIRONMENT VAR=value...] [PROPERTIES property value...])
function(kvr_add_wine_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT" "COMMAND;ENVIRONMENT;PROPERTIES")
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES
        RESOURCE_LOCK kvr_user_account
        TIMEOUT ${arg_TIMEOUT}
        ${arg_PROPERTIES})
    if(arg_ENVIRONMENT)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
endfunction()

# One test per test case of a GoogleTest program, named PREFIX.Suite.Case, so that
# `ctest -R` picks a single case and a failure names it. The cases are read from
# the program's SOURCES (TEST, TEST_F, and TEST_P with all its parameters as one
# case); SUITES and NOT_SUITES, regular expressions, choose the suites taken.
# The other arguments are those of kvr_add_wine_test, for every case.
#
#   kvr_add_wine_test_cases(PREFIX TARGET program SOURCES files... TIMEOUT seconds
#                           [SUITES regex] [NOT_SUITES regex] [ENVIRONMENT VAR=value...]
#                           [PROPERTIES property value...])
function(kvr_add_wine_test_cases prefix)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET;TIMEOUT;SUITES;NOT_SUITES" "SOURCES;ENVIRONMENT;PROPERTIES")
    set(pattern "^(TEST|TEST_F|TEST_P)\\(([A-Za-z0-9_]+), *([A-Za-z0-9_]+)\\)")
    foreach(source ${arg_SOURCES})
        get_filename_component(source ${source} ABSOLUTE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(STRINGS ${source} lines REGEX "${pattern}")
        foreach(line IN LISTS lines)
            string(REGEX MATCH "${pattern}" found "${line}")
            set(kind ${CMAKE_MATCH_1})
            set(suite ${CMAKE_MATCH_2})
            set(case ${CMAKE_MATCH_3})
            if((arg_SUITES AND NOT suite MATCHES "${arg_SUITES}") OR
               (arg_NOT_SUITES AND suite MATCHES "${arg_NOT_SUITES}") OR case MATCHES "^DISABLED_")
                continue()
            endif()
            if(kind STREQUAL "TEST_P")
                set(filter "*/${suite}.${case}/*")
            else()
                set(filter "${suite}.${case}")
            endif()
            kvr_add_wine_test(${prefix}.${suite}.${case}
                COMMAND ${arg_TARGET} --gtest_filter=${filter}
                TIMEOUT ${arg_TIMEOUT}
                ENVIRONMENT ${arg_ENVIRONMENT}
                PROPERTIES ${arg_PROPERTIES})
        endforeach()
    endforeach()
endfunction()

# A fixture that `script` lays into the Wine prefix and takes out again (its
# arguments: the source folder, the processor, add or remove), as the tests
# NAME_add and NAME_remove.
#
#   kvr_add_wine_fixture(NAME script fixture [TIMEOUT seconds] [ENVIRONMENT VAR=value...])
function(kvr_add_wine_fixture name script fixture)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "TIMEOUT" "ENVIRONMENT")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 120)
    endif()
    foreach(action add remove)
        if(action STREQUAL "add")
            set(role FIXTURES_SETUP)
        else()
            set(role FIXTURES_CLEANUP)
        endif()
        kvr_add_wine_test(${name}_${action}
            COMMAND ${script} ${CMAKE_SOURCE_DIR} ${CMAKE_SYSTEM_PROCESSOR} ${action}
            TIMEOUT ${arg_TIMEOUT}
            ENVIRONMENT ${arg_ENVIRONMENT}
            PROPERTIES ${role} ${fixture})
    endforeach()
endfunction()
