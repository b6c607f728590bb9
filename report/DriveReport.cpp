/*
 * Defines the record the header declares, starting from its member defaults.
 */
#include "DriveReport.h"

TDriveReport DriveReport;
