#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Recorder.h"
#include "Responder.h"
#include "TestOffice.h"
#include "TestSql.h"
#include "BoxPrompts.h"
#include "picture/core/CatalogueDataModule.h"
#include "picture/settings/SettingsLoader.h"

using namespace picture;

// A test office with the data module connected to the main database; fresh() gives a second
// data module and loader over a connection of its own, as the next start of the program has.
class SettingsFixture : public ::testing::Test {
protected:
    struct Start {
        std::unique_ptr<CatalogueDataModule> data;
        std::unique_ptr<SettingsLoader> loader;
    };

    Start fresh() {
        Start start;
        start.data = std::make_unique<CatalogueDataModule>();
        start.data->connectMain(office.mainParams());
        start.loader = std::make_unique<SettingsLoader>(start.data->IBTransaction1, prompts);
        return start;
    }

    void addRow(const QString& name, const QString& text) { current.loader->store().addListText(name, text); }

    int rowCount(const QString& name) {
        return testsql::value(current.data->IBTransaction1, "select count(*) from fuzuxinxi where name=:n",
                              {{"n", name}})
            .toInt();
    }

    TestOffice office;
    userprompts::BoxPrompts prompts;
    ui::Responder responder;
    ui::Recorder recorder;
    Start current = fresh();
};
