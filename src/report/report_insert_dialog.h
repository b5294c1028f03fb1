#pragma once

#include <QString>

#include <optional>

class QWidget;
class Texts;

/// A picture box as the designer inserts it.
struct PictureBoxRequest
{
    QString text; ///< first line "Chart1" or "Chart2" receives a chart
    double widthMm = 170.0;
    double heightMm = 65.0;
};

/// Rows and columns of a table to insert.
struct TableRequest
{
    int rows = 3;
    int columns = 2;
};

/// Asks which picture box to insert and its size in millimetres; nothing when cancelled.
std::optional<PictureBoxRequest> AskPictureBox(QWidget* parent, const Texts& texts);
/// Asks for the rows and columns of a new table; nothing when cancelled.
std::optional<TableRequest> AskTableSize(QWidget* parent, const Texts& texts);
