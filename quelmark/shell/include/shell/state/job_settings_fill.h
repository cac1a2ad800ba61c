#pragma once
// The settings a job reads, taken from the program's state when the job
// starts (the job code never reads the state itself).
#include "jobstream/context/job_settings.h"

class CAppState;

void FillJobSettings(const CAppState& state, JobSettings& settings);
