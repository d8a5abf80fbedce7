// The test programs' common headers, compiled once and shared by every test.
#pragma once
#ifdef __cplusplus
#include "qv_pch.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#endif
