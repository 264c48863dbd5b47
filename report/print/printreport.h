// Print and Print Preview of the main window: the print dialog and the preview window.
#pragma once

#include "report/reportlayout.h"

class QPrinter;
class QWidget;

// The main window's Print (tag 7, preview false) and Print Preview (tag 8, preview true):
// refills the report tables of fMaindb from the image, then shows the print dialog for the
// default printer or the preview window. Returns when the dialog has closed.
void PrintReport(QWidget* parent, bool preview);

// Sets `printer` up for the report: Letter portrait with the report's margins, document name.
void SetUpReportPrinter(QPrinter& printer, const TReportData& data);

// The print dialog for `printer`; prints `data` when the user confirms. Returns true when printed;
// a printer that cannot print is told of through the prompter.
bool PrintReportWithDialog(QWidget* parent, QPrinter& printer, const TReportData& data);

// The preview window of `data` at 100 %, with print, zoom, page navigation, the choice of layout
// (the detailed one first) and export to PDF of the layout shown. Modal; returns when it closes.
void PreviewReport(QWidget* parent, const TReportData& data);
