#pragma once
// What the report engine's fuzz targets do with one input, shared with the test that replays the
// inputs that once crashed them (tests/report/fuzz-regressions/). Each function returns whether the
// engine took the input or refused it with its own error; anything else (an exception that
// escapes, a sanitizer's report, a trap where a promise below is broken) is a fault.

#include <QByteArray>

namespace report_fuzz {

// A template file: read; a template that reads is written and reads back again.
bool readTemplateInput(const QByteArray& data);
// An expression: parsed and, when it parses, evaluated against fields and names of every kind of
// value (the largest whole numbers and amounts among them) and shown in every display format.
bool evaluateExpressionInput(const QByteArray& data);
// A prepared-report file: read; a report that reads is written and reads back with as many pages.
// Data that does not begin as such a file is taken as the body of one and packed into a file first.
// Reading it, taken or refused, may take little more memory than the engine lets a report of a
// file of its size take (with a sanitizer, which counts the heap).
bool readPreparedInput(const QByteArray& data);
// A template and a small data set: laid out, its first pages drawn and exported to every format.
// The template runs up to the first zero byte; the data set follows it: a line naming the columns,
// each "NAME TYPE" (TYPE one of TEXT, INTEGER, CURRENCY, DATETIME, YESNO, DOUBLE, BLOB) parted by
// "|", then a line of values parted by "|" for each row ("\n" in a text stands for a line break, a
// BLOB is base64). Every query of the template reads the data set (a detail query too, for every
// row of its master). A report that is laid out is written as a prepared report and reads back
// with as many pages. All of it may take some hundred megabytes and little more for each byte of
// the input (with a sanitizer, which counts the heap). Needs a QGuiApplication.
bool renderReportInput(const QByteArray& data);

} // namespace report_fuzz
