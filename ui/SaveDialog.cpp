/*
 * Runs a Qt save-file dialog from the settings held in a SaveDialog and writes the confirmed path
 * back into FileName, which the next Execute uses to open in the same folder with the same name
 * selected. While a test answer set through SetAnswerForTesting is non-empty, it is called in
 * place of the dialog for every instance.
 */
#include "SaveDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace {

SaveDialog::Answer &TestingAnswer()
{
    // A function-local static, so one answer serves all SaveDialog objects; an empty function
    // means the real dialog is shown.
    static SaveDialog::Answer answer;
    return answer;
}

} // namespace

SaveDialog::SaveDialog(QObject *owner) : QObject(owner) { }

void SaveDialog::SetAnswerForTesting(Answer answer)
{
    TestingAnswer() = std::move(answer);
}

std::filesystem::path SaveDialog::FilePath() const
{
    return QFile::encodeName(FileName).toStdString();
}

QStringList SaveDialog::NameFilters(const QString &filter)
{
    QStringList filters;
    const QStringList parts = filter.split(u'|');
    // Parts are read two at a time; an odd part left at the end has no pattern and is skipped, so
    // "Bitmaps|*.bmp|All" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        const QString description = parts.at(i);
        // Qt takes the patterns from the last parentheses; a description that already ends
        // with them is shown as it is.
        const QString suffix = u'(' + patterns + u')';
        if (description.endsWith(suffix))
            filters.append(description);
        else
            filters.append(description + u' ' + suffix);
    }
    return filters;
}

bool SaveDialog::Execute(QWidget *parent)
{
    if (TestingAnswer())
        return TestingAnswer()(*this);

    QFileDialog dialog(parent, Title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(Filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    QString suffix = DefaultExt;
    // QFileDialog wants the suffix without its dot, so ".bmp" and "bmp" both become "bmp".
    if (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    // A cancelled dialog leaves FileName as it was.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.constFirst();
    return true;
}
