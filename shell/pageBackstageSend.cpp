/*
 * Builds four checkable buttons and four stacked panels in one loop, so a single index names a
 * button and its panel. A click runs btnTab_Click, which moves the check mark and the panel
 * together and records the index.
 */
#include "shell/pageBackstageSend.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

pageBackstageSend::pageBackstageSend() {
    setObjectName(QStringLiteral("pageBackstageSend"));
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* heading =
        new QLabel(QStringLiteral("Save && Send").replace(QStringLiteral("&&"), QStringLiteral("&")), this);
    left->addWidget(heading);
    pages = new QStackedWidget(this);
    const char* tabs[] = {"Send Using E-mail", "Save to Web", "Save to SharePoint", "Publish as Blog Post"};
    const char* actions[] = {"Send as Attachment", "Save As", "Sign-In", "Publish as Blog Post"};
    for (int i = 0; i < 4; ++i) {
        btnTab[i] = new QPushButton(QString::fromLatin1(tabs[i]), this);
        btnTab[i]->setCheckable(true);
        left->addWidget(btnTab[i]);
        connect(btnTab[i], &QPushButton::clicked, this, [this, i] { btnTab_Click(i); });
        tabPage[i] = new QWidget(pages);
        auto* v = new QVBoxLayout(tabPage[i]);
        v->addWidget(new QPushButton(QString::fromLatin1(actions[i]), tabPage[i]));
        v->addStretch();
        pages->addWidget(tabPage[i]);
    }
    left->addStretch();
    outer->addLayout(left);
    outer->addWidget(pages, 1);
}

void pageBackstageSend::formLoad() {
    current_ = 0;
}

void pageBackstageSend::btnTab_Click(int Index) {
    // -1 stands until formLoad or a click has set an index, and it must not reach the array.
    if (current_ != -1)
        btnTab[static_cast<size_t>(current_)]->setChecked(false);
    // Comes after the unchecking on purpose: clicking the current tab has already toggled its
    // button off, and this line checks it again.
    btnTab[static_cast<size_t>(Index)]->setChecked(true);
    pages->setCurrentWidget(tabPage[static_cast<size_t>(Index)]);
    current_ = Index;
}
