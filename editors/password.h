// The password window: the two password texts of the image header and the new-password switch.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A child window of the main window. It stores text into the image header as it is typed (which
// does not count as a modification: the header is neither saved nor sent as such) and sets
// NewPasswordSet, which makes the next write send the new password.
class TfPassWord : public QWidget {
    Q_OBJECT
public:
    explicit TfPassWord(QWidget* parent = nullptr);

    // Texts of the current language, then the fields from the image and NewPasswordSet.
    void PrepareWindow();
    // The passwords of the image header.
    void ShowPasswords();

    QLabel* Label1;
    QLineEdit* cxoPasd;
    QCheckBox* chShowPasd;
    QLabel* Label2;
    QCheckBox* cbNps;
    QLineEdit* cxnPasd;
    QCheckBox* chShowNewPasd;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cbNpsPropertiesEditValueChanged();
    void PasswordChange();
    void StorePasswords();
    void btnOkClick();
    void btnCancelClick();

    bool Loading = false;
    bool Shown = false;
};
