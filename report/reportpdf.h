// The report as a PDF file, drawn without a printer or a window.
#pragma once

#include "reportlayout.h"

#include <QString>

// Writes `data` in `layout` as a PDF file, replacing the file only once the whole report is
// written. Returns an empty text, or why the file could not be written.
QString WriteReportPdf(const QString& path, const TReportData& data,
                       TReportLayout layout = TReportLayout::Detailed);
