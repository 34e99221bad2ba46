/*
 * Drives the link-replacement dialog through its modal loop and checks the result, the all flag
 * and the texts it shows. ScriptedConfirm runs a test's script at the end of OnInitDialog, so the
 * script posts its input and the loop handles it once initialisation is over. What a script reads
 * is copied into the test's locals, because the window is gone when DoModal returns and the
 * expectations run.
 */
#include "tools/ui/DialogConfirmReplaceLink.h"

#include "ControlTestSupport.h"

#include <functional>

namespace {

// Runs its script once the dialog is initialised, inside the modal loop.
class ScriptedConfirm : public CDialogConfirmReplaceLink {
public:
    using CDialogConfirmReplaceLink::CDialogConfirmReplaceLink;
    // Has to be set before DoModal: calling an empty std::function throws.
    std::function<void(ScriptedConfirm&)> script;

    BOOL OnInitDialog() override
    {
        // The base goes first, since the script reads the caption and texts as they stand after
        // it.
        CDialogConfirmReplaceLink::OnInitDialog();
        script(*this);
        return TRUE;
    }
    CString Text(int id) const
    {
        CString text;
        GetDlgItemText(id, text);
        return text;
    }
    CString Caption() const
    {
        CString text;
        GetWindowText(text);
        return text;
    }
    // Posted rather than sent, so the dialog ends from its loop and not while OnInitDialog is
    // still running.
    void Click(UINT id) const { PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED)); }
};

struct Answer {
    UINT button;
    INT_PTR result;
    bool all;
};

class ConfirmReplaceLinkAnswers : public ControlTest, public testing::WithParamInterface<Answer> {};

}  // namespace

TEST_P(ConfirmReplaceLinkAnswers, EachButtonEndsWithItsAnswerAndAllFlag)
{
    ScriptedConfirm dialog(&m_parent, "", "", "");
    dialog.script = [](ScriptedConfirm& self) { self.Click(GetParam().button); };
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.GetAllFlag(), GetParam().all);
}

// Yes and Yes to All both end with IDYES, and No and No to All with IDNO; the flag alone tells
// each pair apart.
INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmReplaceLinkAnswers,
                         testing::Values(Answer{IDYES, IDYES, false}, Answer{IDC_VN_YES_TO_ALL, IDYES, true},
                                         Answer{IDNO, IDNO, false}, Answer{IDC_VN_NO_TO_ALL, IDNO, true},
                                         Answer{IDCANCEL, IDCANCEL, false}));

using ConfirmReplaceLink = ControlTest;

TEST_F(ConfirmReplaceLink, EmptyTextsKeepTheTemplatesAndEscapeCancels)
{
    ScriptedConfirm dialog;
    CString caption, message, explanation;
    bool yesEnabled = false;
    dialog.script = [&](ScriptedConfirm& self) {
        caption = self.Caption();
        message = self.Text(IDC_VN_REPLACE_MESSAGE);
        explanation = self.Text(IDC_VN_REPLACE_EXPLANATION);
        yesEnabled = self.GetDlgItem(IDC_VN_YES_TO_ALL)->IsWindowEnabled();
        // Escape goes to a button, where the focused control would get it, and the dialog's
        // keyboard handling has to turn it into IDCANCEL.
        PostMessageA(self.GetDlgItem(IDYES)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.GetAllFlag());
    EXPECT_STREQ(caption, "Confirm File Link Replacement");
    // The placeholder stays as it is: the dialog does not format its message, so a caller passes
    // finished text.
    EXPECT_STREQ(message, "This control already contains a link to a file with the name '%s'.");
    // Find gives -1 for a missing text and 0 for one at the very start, so this also requires
    // other words before the sentence.
    EXPECT_GT(explanation.Find("Select \"Yes to All\" to automatically replace any additional duplicate links."), 0);
    EXPECT_TRUE(yesEnabled);
}

TEST_F(ConfirmReplaceLink, GivenTextsShowWholeWhateverBytesTheNameHolds)
{
    // A name in several-byte characters, and one with bytes that are no UTF-8.
    const CString name = "\xD0\x9E\xD1\x82\xD1\x87\xD0\xB5\xD1\x82 \xE2\x82\xAC \xF0\x9F\x93\x81 \xFF\xFE.txt";
    CString message;
    message.Format("A link to '%s' exists already.", static_cast<LPCSTR>(name));
    ScriptedConfirm dialog(&m_parent, "Replace?", message, "Choose.");
    CString shownCaption, shownMessage, shownExplanation;
    dialog.script = [&](ScriptedConfirm& self) {
        shownCaption = self.Caption();
        shownMessage = self.Text(IDC_VN_REPLACE_MESSAGE);
        shownExplanation = self.Text(IDC_VN_REPLACE_EXPLANATION);
        self.Click(IDC_VN_NO_TO_ALL);
    };
    EXPECT_EQ(dialog.DoModal(), IDNO);
    EXPECT_STREQ(shownCaption, "Replace?");
    // Compared with the whole message, so a name cut short or converted at its odd bytes fails.
    EXPECT_STREQ(shownMessage, message);
    EXPECT_STREQ(shownExplanation, "Choose.");
}

// The buttons' underlined letters answer as the buttons do: alone (the focus
// is on a button, which takes no characters) or with Alt.
struct TypedAnswer {
    UINT message;
    char letter;
    INT_PTR result;
    bool all;
};

class ConfirmReplaceLinkMnemonics : public ControlTest, public testing::WithParamInterface<TypedAnswer> {};

TEST_P(ConfirmReplaceLinkMnemonics, AnswerAsTheirButtons)
{
    ScriptedConfirm dialog(&m_parent, "", "", "");
    dialog.script = [](ScriptedConfirm& self) {
        // Typed once it shows: a hidden dialog's controls take no mnemonics.
        self.ShowWindow(SW_SHOW);
        PostMessageA(self.GetDlgItem(IDYES)->m_hWnd, GetParam().message, static_cast<WPARAM>(GetParam().letter), 0);
        // Unless the letter answered, this does.
        self.Click(IDCANCEL);
    };
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.GetAllFlag(), GetParam().all);
}

// The capital N beside the small letters shows that case does not matter.
INSTANTIATE_TEST_SUITE_P(Letters, ConfirmReplaceLinkMnemonics,
                         testing::Values(TypedAnswer{WM_CHAR, 'n', IDNO, false}, TypedAnswer{WM_CHAR, 'o', IDNO, true},
                                         TypedAnswer{WM_SYSCHAR, 'a', IDYES, true},
                                         TypedAnswer{WM_SYSCHAR, 'N', IDNO, false}));
