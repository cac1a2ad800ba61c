#pragma once
// The application put together on a bare view, as the shell's tests of the
// document's file commands use it: a program folder and a profile folder of
// the test's own, files written into it, the drawing counted by kind.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "bare_view.h"
#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object.h"
#include "platform/base/scoped_value.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell_test_support.h"

namespace shell_test {

class DocumentTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    config_home_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    StartApp();
  }
  void TearDown() override {
    app_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  // A fresh application on the same folders (a restart), with the command
  // line's arguments.
  void StartApp(const std::vector<std::string>& args = {}) {
    app_.reset();
    platform::ClearMessageQueue();
    app_ = std::make_unique<CQuelmarkApp>(state_);
    app_->m_viewFactory = [this](CQuelmarkDoc&, CAppState& state) {
      auto v = std::make_unique<BareView>(state);
      view_ = v.get();
      return v;
    };
    ASSERT_TRUE(app_->InitInstance(args, InstanceName()));
    view_->calls.clear();
  }
  static std::string InstanceName() { return "quelmark-doc-" + std::to_string(getpid()); }
  Dw_Operation& Op() { return view_->m_operation; }
  CQuelmarkDoc& Doc() { return *app_->Document(); }
  platform::ActionRegistry& Actions() { return app_->MainFrame()->GetFrame()->Actions(); }
  int Entities() { return Op().drawing()->object_list().count(); }
  std::vector<Dw_Object*> EntityList() {
    std::vector<Dw_Object*> out;
    for (Dw_Object* o = Op().drawing()->object_list().get_head(); o != nullptr; o = o->next())
      out.push_back(o);
    return out;
  }
  // The extents of every entity of the drawing.
  Gk_Rect Extents() {
    Gk_Rect rect;
    Gk_Rect all;
    api_dw_get_entity_list_rect(Op().drawing()->object_list(), rect, all);
    return rect;
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFile(dir_ / name, bytes);
    return (dir_ / name).string();
  }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
  BareView* view_ = nullptr;
};

}  // namespace shell_test
