#pragma once
// The numeric edit is a control of the platform's ui layer (the host's
// certificate forms hold one too); the forms of this library include it here.

#include "platform/ui/NumEdit.h"
