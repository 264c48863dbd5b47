// The report command: the printed report of a data file as PDF.
#include "cli.h"

std::span<const TCliCommand> ReportCommands() { return {}; }
