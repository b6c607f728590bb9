#pragma once

#include "platform/vcl/DisplayChoice.h"

// Whether a client can connect to that display now, asked the way the toolkit will ask: the toolkit
// itself ends the process when it cannot, so it is asked only once this says yes. Platforms of
// other window systems are taken on trust.
bool CanOpenDisplay(const TDisplayEnvironment& Environment, const TPlatformCandidate& Candidate);
