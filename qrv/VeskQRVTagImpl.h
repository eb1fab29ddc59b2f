// VeskQRVTagImpl.h: the reader's own tags.

#ifndef VESK_QRV_TAG_IMPL_H_
#define VESK_QRV_TAG_IMPL_H_

#include "DocumentData.h"
#include "VeskQRV.h"
#include "XmlTree.h"

namespace vesk::qrv {

// A new tag for element `node` of `data`, holding a reference to `data`; the
// caller owns the tag's one reference. Null when memory runs out.
CVeskQRVTag1* NewTag(DocumentData* data, XmlNode node);

// The document data and node of `tag` when it is one of the reader's own
// tags; false for a tag of any other class.
bool InspectTag(CVeskQRVTag1* tag, DocumentData** data, XmlNode* node);

}  // namespace vesk::qrv

#endif  // VESK_QRV_TAG_IMPL_H_
