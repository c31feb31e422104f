// Test-only stand-in for the start-region choice that the completion calls
// and that is being built beside it (declared in visit/awaited_services.h).
#pragma once
