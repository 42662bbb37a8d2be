// The shared precompiled header of the test programs: the one of the
// libraries, GoogleTest, and the printers of Qt values every test uses.
// QtTest stays out: its headers change with the macros of the test folder.
#pragma once

#include "pos_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support/qt_print.h"
