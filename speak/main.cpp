/*
 * Hands the command line to RunSpeak and returns its result.
 */
#include "speak/driver.h"

int main(int argc, char** argv) { return speak::RunSpeak(argc, argv); }
