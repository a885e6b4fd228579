/*
 * Starts the program: runProgram gets the command line and formdesk::form8060_4's result, and
 * returns the exit code.
 */
#include "core/splash/program_start.h"
#include "forms/forms.h"

int main(int argc, char** argv)
{
    return formdesk::runProgram(argc, argv, formdesk::form8060_4());
}
