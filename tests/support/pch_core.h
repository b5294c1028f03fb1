// Precompiled for every test program of the widget-free core: GoogleTest and Qt Core.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore>
#include <QtTest>
