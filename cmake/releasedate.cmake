# The date a release's manual pages carry, the first of:
# - SOURCE_DATE_EPOCH in the environment (its day in UTC), as every tool of a
#   reproducible build dates itself;
# - the last commit's date, when the sources are a git checkout of their own;
# - the date of the newest entry of data/debian/changelog, for sources
#   unpacked from a tarball (no git history to ask).
# A date given on the command line (-DNAVELLO_RELEASE_DATE=YYYY-MM-DD) wins
# over all of them; the caller checks for it.
function(navello_release_date source_dir out)
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        string(TIMESTAMP date "%Y-%m-%d" UTC)
        set(${out} ${date} PARENT_SCOPE)
        return()
    endif()
    find_package(Git QUIET)
    if(GIT_EXECUTABLE)
        # Only the sources' own repository counts: a tarball unpacked inside
        # another checkout must not take that checkout's date.
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} rev-parse --show-toplevel
                        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE failed ERROR_QUIET)
        if(NOT failed)
            file(REAL_PATH ${top} top)
            file(REAL_PATH ${source_dir} source)
        endif()
        if(NOT failed AND top STREQUAL source)
            execute_process(COMMAND ${GIT_EXECUTABLE} -C ${source_dir} log -1 --format=%cs
                            OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE
                            RESULT_VARIABLE failed ERROR_QUIET)
            if(NOT failed AND date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
                set(${out} ${date} PARENT_SCOPE)
                return()
            endif()
        endif()
    endif()
    # The changelog's trailer line: " -- NAME <MAIL>  Mon, 21 Dec 2026 12:00:00 +0000".
    set(changelog ${source_dir}/data/debian/changelog)
    file(STRINGS ${changelog} trailers REGEX "^ -- .*  [A-Z][a-z][a-z], ")
    list(GET trailers 0 trailer)
    if(NOT trailer MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
        message(FATAL_ERROR "${changelog}: no date in its newest entry")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    if(month LESS 0)
        message(FATAL_ERROR "${changelog}: no date in its newest entry")
    endif()
    math(EXPR month "${month} + 1")
    if(month LESS 10)
        set(month 0${month})
    endif()
    string(LENGTH "${day}" digits)
    if(digits EQUAL 1)
        set(day 0${day})
    endif()
    set(${out} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()
