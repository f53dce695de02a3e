# Warnings are errors by default, and NAVELLO_WERROR=OFF turns that off and
# nothing else: the project configured both ways, its compile commands read.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -P werror_test.cmake
file(REMOVE_RECURSE ${WORK})
foreach(setting ON OFF)
    set(dir ${WORK}/${setting})
    execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -S ${SOURCE_DIR} -B ${dir}
                            -DNAVELLO_WERROR=${setting} -DNAVELLO_BENCHMARKS=OFF
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${dir}/compile_commands.json commands)
    # The main program's own source stands for every target of ours.
    string(REGEX MATCH "\"command\": \"[^\"]*app/main.cpp[^\"]*\"" main "${commands}")
    if(NOT main MATCHES " -Wall -Wextra")
        message(SEND_ERROR "NAVELLO_WERROR=${setting}: no -Wall -Wextra in ${main}")
    endif()
    if(setting AND NOT main MATCHES " -Werror ")
        message(SEND_ERROR "NAVELLO_WERROR=ON: no -Werror in ${main}")
    elseif(NOT setting AND main MATCHES " -Werror ")
        message(SEND_ERROR "NAVELLO_WERROR=OFF: -Werror still in ${main}")
    endif()
    # Debian's hardening keeps its own error for format strings either way.
    if(NOT main MATCHES " -Werror=format-security")
        message(SEND_ERROR "NAVELLO_WERROR=${setting}: no -Werror=format-security")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
