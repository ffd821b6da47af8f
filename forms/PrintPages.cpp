// Drawing of a job's pages, shared by the program's printing and the print server's
// library (forms/PrintModule.h), which builds it in as well.
#include "forms/Printer.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace talvek::forms {

// One page drawn by paint on the pages; the job's file is complete when the painter ends.
PrintOutcome paintOnePage(QPagedPaintDevice &pages, const Printer::PagePainter &paint)
{
    QPainter painter;
    if (!painter.begin(&pages))
        return PrintOutcome::Failed;
    if (paint)
        paint(painter, QRect(0, 0, pages.width(), pages.height()));
    if (!painter.end())
        return PrintOutcome::Failed;
    return PrintOutcome::Printed;
}

void usePageLayout(QPagedPaintDevice &pages, const QPageLayout &layout)
{
    if (layout.isValid())
        pages.setPageLayout(layout);
}

bool pdfWrittenWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 5 || !f.seek(std::max<qint64>(0, f.size() - 64)))
        return false;
    return f.readAll().contains("%%EOF");
}

} // namespace talvek::forms
