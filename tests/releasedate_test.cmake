# The release date of the manual pages, from each of its sources in turn:
#   cmake -DSOURCE_DIR=... -DWORK=... -P releasedate_test.cmake
include(${SOURCE_DIR}/cmake/releasedate.cmake)
find_package(Git REQUIRED)
file(REMOVE_RECURSE ${WORK})

function(expect_date dir expected what)
    navello_release_date(${dir} date)
    if(NOT date STREQUAL expected)
        message(SEND_ERROR "${what}: ${date}, expected ${expected}")
    else()
        message(STATUS "${what}: ${date}")
    endif()
endfunction()

function(write_changelog dir trailer)
    file(WRITE ${dir}/data/debian/changelog
         "navello (9.9) unstable; urgency=medium\n\n  * Newest.\n\n${trailer}\n\n"
         "navello (9.8) unstable; urgency=medium\n\n  * Older.\n\n"
         " -- N <n@example.invalid>  Fri, 01 Jan 2021 00:00:00 +0000\n")
endfunction()

function(commit dir date)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env GIT_COMMITTER_DATE=${date}
                            GIT_AUTHOR_DATE=${date} ${GIT_EXECUTABLE} -C ${dir}
                            -c user.name=N -c user.email=n@example.invalid
                            commit -q --allow-empty -m "A step"
                    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

unset(ENV{SOURCE_DATE_EPOCH})

# Unpacked sources: the newest changelog entry, one- and two-digit days.
set(tarball ${WORK}/tarball)
write_changelog(${tarball} " -- N <n@example.invalid>  Tue, 5 Mar 2024 09:00:00 +0900")
expect_date(${tarball} 2024-03-05 "tarball, one-digit day")
write_changelog(${tarball} " -- N <n@example.invalid>  Sat, 30 Nov 2024 23:59:59 +0000")
expect_date(${tarball} 2024-11-30 "tarball, two-digit day")

# A checkout: the last commit's date, not the changelog's.
set(checkout ${WORK}/checkout)
write_changelog(${checkout} " -- N <n@example.invalid>  Tue, 5 Mar 2024 09:00:00 +0900")
execute_process(COMMAND ${GIT_EXECUTABLE} init -q ${checkout} COMMAND_ERROR_IS_FATAL ANY)
commit(${checkout} 2025-06-01T10:00:00+0000)
commit(${checkout} 2025-07-14T10:00:00+0000)
expect_date(${checkout} 2025-07-14 "checkout")

# Sources unpacked inside another checkout keep their changelog's date.
write_changelog(${checkout}/unpacked " -- N <n@example.invalid>  Tue, 5 Mar 2024 09:00:00 +0900")
expect_date(${checkout}/unpacked 2024-03-05 "tarball inside a checkout")

# SOURCE_DATE_EPOCH wins over both (2026-02-03 04:05:06 UTC).
set(ENV{SOURCE_DATE_EPOCH} 1770091506)
expect_date(${checkout} 2026-02-03 "checkout with SOURCE_DATE_EPOCH")
expect_date(${tarball} 2026-02-03 "tarball with SOURCE_DATE_EPOCH")
unset(ENV{SOURCE_DATE_EPOCH})

file(REMOVE_RECURSE ${WORK})
