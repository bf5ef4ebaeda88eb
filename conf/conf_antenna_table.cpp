// Search of the antenna table (Mini-XML, every text read as an opaque string).
#include <cstdlib>
#include <cstring>
#include <mxml.h>

#include "conf/conf_antenna.h"
#include "framework/vt_log.h"

namespace
{
void xml_error(const char *message)
{
    VT_LOG(VT_LOG_WARN, "antenna table: %s\n", message);
}

// Text of an element's first child, or nullptr.
const char *first_text(mxml_node_t *el)
{
    mxml_node_t *child = mxmlGetFirstChild(el);
    return child != nullptr && mxmlGetType(child) == MXML_OPAQUE ? mxmlGetOpaque(child) : nullptr;
}

// The antenna's entry: the type element that holds (or is) the matched
// element. Its offset is looked for there only, so an entry without one does
// not take the next antenna's.
mxml_node_t *entry_of(mxml_node_t *el, mxml_node_t *maker)
{
    for (mxml_node_t *n = el; n != nullptr && n != maker; n = mxmlGetParent(n)) {
        const char *tag = mxmlGetElement(n);
        if (tag != nullptr && std::strcmp(tag, "type") == 0) {
            return n;
        }
    }
    return maker;
}
} // namespace

int mng_read_xml_from_file(FILE *fp, const char *manufacturer, const char *ant_name, double *offset)
{
    if (fp == nullptr || manufacturer == nullptr || ant_name == nullptr || offset == nullptr) {
        VT_LOG(VT_LOG_ERROR, "invalid argu\n");
        return -1;
    }
    mxmlSetErrorCallback(xml_error);
    // The table loads under a document node of our own: nodes parsed before an
    // error are then freed with it (the library drops them otherwise).
    mxml_node_t *tree = mxmlNewXML("1.0");
    if (tree == nullptr || mxmlLoadFile(tree, fp, MXML_OPAQUE_CALLBACK) == nullptr) {
        VT_LOG(VT_LOG_ERROR, "tree is null!\n");
        mxmlDelete(tree);
        return -1;
    }
    mxml_node_t *info = mxmlFindElement(tree, tree, "AntennaInfo", nullptr, nullptr, MXML_DESCEND);
    if (info == nullptr) {
        VT_LOG(VT_LOG_ERROR, "find node AntennaInfo ERR!\n");
        mxmlDelete(tree);
        return -1;
    }
    mxml_node_t *types = mxmlFindElement(info, info, "ipAntennaTypes", nullptr, nullptr, MXML_DESCEND);
    if (types == nullptr) {
        VT_LOG(VT_LOG_ERROR, "find node ipAntennaTypes ERR!\n");
        mxmlDelete(tree);
        return -1;
    }
    mxml_node_t *maker = mxmlFindElement(types, types, "manufactureName", "name", manufacturer, MXML_DESCEND);
    if (maker == nullptr) {
        VT_LOG(VT_LOG_WARN, "Can't find c_tag_nam\n");
        mxmlDelete(tree);
        return 0;
    }
    // The walk stays within the maker: another maker's antenna of the same
    // name must not lend its offset.
    for (mxml_node_t *el = mxmlFindElement(maker, maker, "type", nullptr, nullptr, MXML_DESCEND); el != nullptr;
         el = mxmlFindElement(el, maker, nullptr, nullptr, nullptr, MXML_DESCEND)) {
        const char *text = first_text(el);
        if (text == nullptr || std::strcmp(text, ant_name) != 0) {
            continue;
        }
        mxml_node_t *high = mxmlFindElement(el, entry_of(el, maker), "ant_high0", nullptr, nullptr, MXML_DESCEND);
        if (high != nullptr) {
            const char *value = first_text(high);
            *offset = std::strtod(value != nullptr ? value : "", nullptr);
        }
        break;
    }
    mxmlDelete(tree);
    return 0;
}
