// The role and agent forms on the application's local database filled from the
// sandbox server: the form's permission and location choices, the read-only
// form offline, the role kinds in Arabic, and the pages rendered for a look.

#include "role_screens_fixture.h"

namespace {

TEST_F(RoleScreensTest, TheFormOffersPermissionsAndLocationGrants)
{
    server_->database().exec("INSERT OR IGNORE INTO permissions (name) VALUES ('location.9')");
    server_->database().exec("INSERT INTO role_has_permissions (role_id, permission_id) SELECT 11, id FROM permissions "
                             "WHERE name = 'location.9'");
    RoleFormScreenDesktop form(container(), 11);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.stateName() == "form" && form.permissionList()->count() > 0; }, 8000));
    EXPECT_EQ(form.nameBox()->text(), "Supervisor");
    EXPECT_TRUE(form.serviceStaffBox()->isChecked());
    QStringList ticked;
    QStringList labels;
    for (int i = 0; i < form.permissionList()->count(); ++i) {
        const QListWidgetItem* item = form.permissionList()->item(i);
        labels << item->text();
        if (item->checkState() == Qt::Checked)
            ticked << item->text();
    }
    EXPECT_TRUE(labels.contains("Location: Main Store"));
    EXPECT_TRUE(labels.contains("Location: #2"));
    EXPECT_FALSE(labels.contains("Location: #3"));
    EXPECT_EQ(ticked, (QStringList{"Product View", "Sell View", "Location: Main Store", "Location: #2"}));
    EXPECT_TRUE(form.selectedPermissions().contains("location.9"));

    // Unticking the second location and saving sends the hidden grant again.
    for (int i = 0; i < form.permissionList()->count(); ++i)
        if (form.permissionList()->item(i)->text() == "Location: #2")
            form.permissionList()->item(i)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(form.submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !form.isVisible(); }, 8000));
    EXPECT_EQ(serverGrants(11), (QStringList{"location.1", "location.9", "product.view", "sell.view"}));
    EXPECT_TRUE(serverRow("SELECT 1 FROM roles WHERE id = 11 AND name = 'Supervisor#1'"));
}

TEST_F(RoleScreensTest, OfflineAServerRoleOpensReadOnly)
{
    awaitTask(roles().getRoleFormData(std::nullopt)); // the catalogue, as any online opening of the form keeps it
    setConnected(false);
    RoleFormScreenDesktop form(container(), 11);
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.stateName() == "form"; }, 8000));
    EXPECT_TRUE(form.noticeLabel()->isVisible());
    EXPECT_FALSE(form.submitButton()->isEnabled());
    EXPECT_FALSE(form.permissionList()->isEnabled());

    RoleFormScreenDesktop fresh(container(), std::nullopt);
    fresh.show();
    ASSERT_TRUE(waitUntil([&] { return fresh.stateName() == "form"; }, 8000));
    EXPECT_FALSE(fresh.noticeLabel()->isVisible());
    EXPECT_TRUE(fresh.submitButton()->isEnabled());
    EXPECT_EQ(fresh.submitButton()->text(), "Add");
}

// The kind of each role reads in the screen's language; a search in that
// language finds by it.

TEST_F(RoleScreensTest, TheRoleKindsReadInArabic)
{
    auto list = open<RoleListScreen>();
    list->setLocale(QLocale(QLocale::Arabic));
    list->searchBox()->setText(QStringLiteral("طاقم الخدمة"));
    ASSERT_TRUE(waitUntil([&] { return list->table()->rows().size() == 1u; }, 5000));
    EXPECT_EQ(list->table()->rows().front().name, "Supervisor#1");
    const TableExportData exported = list->heldRowsExport();
    EXPECT_EQ(exported.rows.front().at(exported.headers.indexOf("Type")).toString(), "طاقم الخدمة");
}

// A role and an agent added offline show under their local ids; once the
// sync has sent them the lists read them again, so the rows carry the
// server's ids and a change made through them is sent as one of its records.

TEST_F(RoleScreensTest, Screenshots)
{
    const QString out = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to render the pages";
    auto shoot = [&](QWidget* w, const QString& name, const QString& theme, const char* lang) {
        saveScreenshot(w, out, name, theme, lang);
    };
    forEachLook([&](const QString& theme, const char* lang) {
        auto roleList = open<RoleListScreen>();
        shoot(roleList.get(), "roles", theme, lang);
        RoleFormScreenDesktop roleForm(container(), 11);
        roleForm.show();
        waitUntil([&] { return roleForm.stateName() == "form" && roleForm.permissionList()->count() > 0; }, 8000);
        shoot(&roleForm, "role_form", theme, lang);
        auto agentList = open<SalesCommissionAgentListScreen>();
        shoot(agentList.get(), "agents", theme, lang);
        agentList->navigateToForm(agentList->table()->rows().front());
        QPointer<CatalogueFormDialog> agentForm = agentList->findChild<CatalogueFormDialog*>();
        ASSERT_TRUE(agentForm && waitUntil([&] { return agentForm->isVisible(); }));
        shoot(agentForm, "agent_form", theme, lang);
        agentForm->reject();
        delete agentForm;
    });
}

} // namespace
