// CVeskLocalizeInfoDialog1: the texts of one dialog.

#include <string_view>

#include "RecordTables.h"
#include "VeskLocalize.h"

CVeskLocalizeInfoDialog1::CVeskLocalizeInfoDialog1() = default;

CVeskLocalizeInfoDialog1::~CVeskLocalizeInfoDialog1() {
  CVeskLocalizeInfoDialog1::Uninitialize();
}

int CVeskLocalizeInfoDialog1::Initialize(CVeskQRVTag1* tag) {
  if (tag == nullptr) return 0;
  m_strCaption = tag->GetTagValue("Caption", 0);
  if (LoadControl(tag) && LoadFunction(tag)) return 1;
  Uninitialize();  // the caption stays
  return 0;
}

void CVeskLocalizeInfoDialog1::Uninitialize() {
  vesk::ReleaseAll(m_mapControl);
  m_mapFunctionText.clear();
  m_mapFunctionToolTip.clear();
}

std::string CVeskLocalizeInfoDialog1::GetCaption() { return m_strCaption; }

int CVeskLocalizeInfoDialog1::GetControl(const char* id,
                                         CVeskLocalizeInfoControl1** out) {
  vesk::ShareOrCreate(true, m_mapControl, id, CIDLOCALIZE_CONTROL, out);
  return 1;
}

std::string CVeskLocalizeInfoDialog1::GetFunctionText(const char* id) {
  return vesk::CopyOf(m_mapFunctionText, id);
}

std::string CVeskLocalizeInfoDialog1::GetFunctionToolTip(const char* id) {
  return vesk::CopyOf(m_mapFunctionToolTip, id);
}

int CVeskLocalizeInfoDialog1::LoadControl(CVeskQRVTag1* tag) {
  // Control elements stand anywhere among the dialog's children; only direct
  // children whose whole name is a control type are controls.
  const int count = tag->GetTagCount(nullptr);
  // Room for as many controls as there are children: a few more than the
  // controls, which is no matter.
  vesk::ReserveFor(m_mapControl, count);
  VeskRef<CVeskQRVTag1> child;
  for (int index = 0; index < count; ++index) {
    if (!tag->GetTag(index, child.Receive())) return 0;
    if (vesk::FindControlType(child->GetName()) == nullptr) continue;
    std::string id = child->GetAttr("ID");
    CVeskBaseClass* created = nullptr;
    VeskLocalizeCreateInstance(CIDLOCALIZE_CONTROL, &created);
    if (created == nullptr) return 0;
    // Held until filed: a failure releases it.
    VeskRef<CVeskLocalizeInfoControl1> record(
        static_cast<CVeskLocalizeInfoControl1*>(created));
    if (!record->Initialize(child.Get())) return 0;
    vesk::FileRecord(m_mapControl, std::move(id), record);
  }
  return 1;
}

int CVeskLocalizeInfoDialog1::LoadFunction(CVeskQRVTag1* tag) {
  const int count = tag->GetTagCount("Function");
  vesk::ReserveFor(m_mapFunctionText, count);
  vesk::ReserveFor(m_mapFunctionToolTip, count);
  VeskRef<CVeskQRVTag1> function;
  for (int index = 0; index < count; ++index) {
    if (!tag->GetTag("Function", index, function.Receive())) return 0;
    std::string id = function->GetAttr("ID");
    std::string label = vesk::LeftMultiByte(
        vesk::ExpandLineBreaks(function->GetTagValue("Text", 0)),
        vesk::kFunctionTextLimit);
    m_mapFunctionText.insert_or_assign(id, std::move(label));
    std::string toolTip =
        vesk::ExpandLineBreaks(function->GetTagValue("ToolTip", 0));
    m_mapFunctionToolTip.insert_or_assign(std::move(id), std::move(toolTip));
  }
  return 1;
}
