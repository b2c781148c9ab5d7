// The sanitizers' settings in a DXV_SANITIZE build, linked into every program of it, the ones
// the tests start included (they do not pass their environment on): a report ends the program
// and goes to a file in the build's report folder, where the suite's last test looks.
#ifndef DXV_SANITIZER_REPORTS
#error "DXV_SANITIZER_REPORTS names the folder for the reports"
#endif

// Reports are named report.<process id>, whichever sanitizer writes them.
#define DXV_REPORT_PATH "log_path=" DXV_SANITIZER_REPORTS "/report"

extern "C" {

const char* __asan_default_options() {
    return DXV_REPORT_PATH ":abort_on_error=0:halt_on_error=1:"
                           "detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1";
}

const char* __ubsan_default_options() {
    return DXV_REPORT_PATH ":halt_on_error=1:print_stacktrace=1";
}

const char* __lsan_default_options() {
    return DXV_REPORT_PATH;
}
}
