# The sanitizer reports of a DXV_SANITIZE build's test run, in the folder REPORTS.
#   MODE=clear: an empty folder that every user may write in (some tests run the program as
#               another user);
#   MODE=check: fails, showing them, when the run left any report.
if(MODE STREQUAL "clear")
    file(REMOVE_RECURSE "${REPORTS}")
    file(MAKE_DIRECTORY "${REPORTS}")
    execute_process(COMMAND chmod 1777 "${REPORTS}" COMMAND_ERROR_IS_FATAL ANY)
elseif(MODE STREQUAL "check")
    file(GLOB reports "${REPORTS}/*")
    foreach(report IN LISTS reports)
        file(READ "${report}" text)
        message("--- ${report}\n${text}")
    endforeach()
    list(LENGTH reports count)
    if(count GREATER 0)
        message(FATAL_ERROR "${count} sanitizer report(s)")
    endif()
    message("no sanitizer reports")
else()
    message(FATAL_ERROR "MODE must be clear or check")
endif()
