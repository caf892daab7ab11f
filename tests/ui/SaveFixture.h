// What the save tests share: the main window with a folder for its files, and a stand-in for
// the user at the save dialog.
#pragma once

#include "FormFixture.h"
#include "SaveDialog.h"

#include "SaveFolder.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Stands in for the user at the save dialog and records what each showing offered.
class DialogAnswers
{
public:
    struct Offer
    {
        QString title;
        QString defaultExt;
        QString filter;
        QString fileName;
    };
    // The path to confirm, or nothing to cancel.
    using Choice = std::function<std::optional<QString>(const Offer &offer)>;

    explicit DialogAnswers(Choice choice) : m_choice(std::move(choice))
    {
        SaveDialog::SetAnswerForTesting([this](SaveDialog &dialog) {
            const Offer offer { dialog.Title, dialog.DefaultExt, dialog.Filter, dialog.FileName };
            m_offers.push_back(offer);
            const std::optional<QString> chosen = m_choice(offer);
            if (!chosen)
                return false;
            dialog.FileName = *chosen;
            return true;
        });
    }
    static DialogAnswers Confirm(const QString &path)
    {
        return DialogAnswers([path](const Offer &) { return std::optional<QString>(path); });
    }
    static DialogAnswers Cancel()
    {
        return DialogAnswers([](const Offer &) { return std::optional<QString>(); });
    }
    DialogAnswers(const DialogAnswers &) = delete;
    DialogAnswers &operator=(const DialogAnswers &) = delete;
    ~DialogAnswers() { SaveDialog::SetAnswerForTesting({}); }

    const std::vector<Offer> &Offers() const { return m_offers; }

private:
    // Guaranteed copy elision of Confirm/Cancel keeps `this` in the hook valid.
    Choice m_choice;
    std::vector<Offer> m_offers;
};

class SaveTest : public FormTest, protected testsupport::SaveFolder
{
protected:
    void ChooseSize(bool large) { Click(large ? Form().RBtnLargeIcon : Form().RBtnSmallIcon); }
    void ChooseDepth(int bits)
    {
        Click(bits == 4 ? Form().RBtn4bit : bits == 8 ? Form().RBtn8bit : Form().RBtn24bit);
    }
};
