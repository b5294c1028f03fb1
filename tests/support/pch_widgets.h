// Precompiled for every test program with widgets: GoogleTest, Qt's modules and QCustomPlot.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore>
#include <QtGui>
#include <QtPrintSupport>
#include <QtTest>
#include <QtWidgets>

#include <qcustomplot.h>
