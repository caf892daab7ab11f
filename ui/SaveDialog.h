// The save dialog of the main window: a set of settings that lives as long as the window and
// a modal file dialog that exists only while it is shown. The name chosen last is offered
// again at the next showing.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

class QWidget;

class SaveDialog final : public QObject
{
public:
    explicit SaveDialog(QObject *owner = nullptr);

    QString Title;
    QString DefaultExt; // with or without the leading "."
    QString Filter; // "description|pattern" pairs separated by "|"
    QString FileName; // the full path chosen last

    // FileName as the bytes the file system knows it by (the locale's encoding).
    std::filesystem::path FilePath() const;

    // Shows the dialog modally over `parent`. True when a name was confirmed; FileName then
    // holds it. No question is asked when the file exists.
    bool Execute(QWidget *parent);

    // Stands in for the user in tests: called instead of showing a dialog.
    using Answer = std::function<bool(SaveDialog &dialog)>;
    static void SetAnswerForTesting(Answer answer);

    // Qt's name filters, one per "description|pattern" pair: "Bitmap Files(*.bmp)|*.bmp" ->
    // "Bitmap Files(*.bmp)", "Icons|*.ico;*.cur" -> "Icons (*.ico *.cur)".
    static QStringList NameFilters(const QString &filter);
};
