/*
 * Shared helpers: an index free list that hands out slot numbers and keeps used ones in a doubly
 * linked list, a fixed-block memory pool under a mutex, wrappers over calloc, free, memmove and
 * memset, select-based sleeps, the range check behind the action type registry, and text checks
 * for MAC, IPv4 and domain names. Both the index list and the memory pool keep their free chains
 * inside their own storage, laid out in the same allocation as their header; only the pool takes a
 * lock.
 */
#include "framework/vt_common.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/select.h>

#include "framework/vt_log.h"

namespace
{
constexpr int32_t kNil = -1;
constexpr uint32_t kPoolEnd = 0xFFFFFFFFu;
// Set in the link word of each free block; the low 31 bits hold the next free index, or 0x7FFFFFFF
// at the chain's end.
constexpr uint32_t kPoolFreeMark = 0x80000000u; // link word of a free block

// Each block is stride bytes: a 4-byte link word, then the item.
uint32_t *pool_link(mem_pool *pool, uint32_t i)
{
    return reinterpret_cast<uint32_t *>(pool->first + static_cast<size_t>(i) * pool->stride);
}

void select_sleep(long sec, long usec)
{
    struct timeval tv {
    };
    tv.tv_sec = sec;
    tv.tv_usec = usec;
    // With no descriptors select only waits out the timeout; a signal can end the wait early.
    select(0, nullptr, nullptr, nullptr, &tv);
}
} // namespace

// ---------------------------------------------------------------- index free list

int common_list_create(uint32_t n, common_list **list)
{
    if (n == 0 || list == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "paramet == null > err \n");
        return -1;
    }
    void *mem = common_memory_allocate(sizeof(common_list) + sizeof(common_list_item) * n);
    if (mem == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "common_memory_allocate > err \n");
        return -1;
    }
    auto *l = static_cast<common_list *>(mem);
    l->num = n;
    l->items = reinterpret_cast<common_list_item *>(l + 1);
    // All items start free, chained in order: for n = 3, next is 1, 2, -1 and prev is -1, 0, 1.
    for (uint32_t i = 0; i < n; ++i) {
        l->items[i] = {static_cast<int32_t>(i), 0, i + 1 < n ? static_cast<int32_t>(i + 1) : kNil,
                       i > 0 ? static_cast<int32_t>(i - 1) : kNil};
    }
    l->free_head = 0;
    l->used_head = kNil;
    *list = l;
    return 0;
}

int common_list_item_alloc(common_list *list, uint32_t *index)
{
    if (list == nullptr || index == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "paramet == null > err \n");
        return -1;
    }
    if (list->free_head == kNil) {
        VT_LOG(VT_LOG_DEBUG, "list item is not enough > err \n");
        return -1;
    }
    // Pops the free head and pushes it on the used list: a fresh list hands out 0, 1, 2 ... and a
    // freed index is the next one handed out.
    int32_t i = list->free_head;
    common_list_item &it = list->items[i];
    list->free_head = it.next;
    if (it.next != kNil) {
        list->items[it.next].prev = kNil;
    }
    it.next = list->used_head;
    it.prev = kNil;
    if (list->used_head != kNil) {
        list->items[list->used_head].prev = i;
    }
    list->used_head = i;
    it.used = 1;
    *index = static_cast<uint32_t>(i);
    return 0;
}

int common_list_item_free(common_list *list, uint32_t index)
{
    if (list == nullptr || index >= list->num) {
        VT_LOG(VT_LOG_DEBUG, "list paramet is wrong > err \n");
        return -1;
    }
    common_list_item &it = list->items[index];
    if (it.used == 0) {
        VT_LOG(VT_LOG_DEBUG, "item is no used > err \n");
        return -1;
    }
    // Unlinks the item from the used list, moving used_head on when it was first.
    if (it.prev != kNil) {
        list->items[it.prev].next = it.next;
    } else {
        list->used_head = it.next;
    }
    if (it.next != kNil) {
        list->items[it.next].prev = it.prev;
    }
    it.used = 0;
    it.prev = kNil;
    // Pushed on the free head, so the next alloc returns this index.
    it.next = list->free_head;
    if (list->free_head != kNil) {
        list->items[list->free_head].prev = static_cast<int32_t>(index);
    }
    list->free_head = static_cast<int32_t>(index);
    return 0;
}

int common_list_free(common_list *list)
{
    if (list == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "paramet == null > err \n");
        return -1;
    }
    return common_memory_free(list);
}

// ---------------------------------------------------------------- memory pool

int mem_pool_init(mem_pool **pool, uint32_t n, uint32_t item_size)
{
    if (pool == nullptr || n == 0 || item_size == 0) {
        VT_LOG(VT_LOG_DEBUG, "parameter error: %p %d %d\n", static_cast<void *>(pool), static_cast<int>(n),
               static_cast<int>(item_size));
        return -1;
    }
    // The item size rounded up to 4 plus the link word: item_size 10 gives stride 16.
    uint32_t stride = ((item_size + 3u) & ~3u) + 4u;
    size_t total = static_cast<size_t>(stride) * n;
    auto *p = static_cast<mem_pool *>(calloc(1, sizeof(mem_pool) + total));
    if (p == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "malloc error\n");
        return -1;
    }
    p->first = reinterpret_cast<uint8_t *>(p + 1);
    p->num = n;
    p->item_size = item_size;
    p->total_size = total;
    p->stride = stride;
    pthread_mutex_init(&p->lock, nullptr);
    // For n = 3 the links are 0x80000001, 0x80000002 and 0xFFFFFFFF (mark plus end value);
    // free_head becomes kPoolEnd only when all blocks are taken.
    for (uint32_t i = 0; i < n; ++i) {
        *pool_link(p, i) = kPoolFreeMark | (i + 1 < n ? i + 1 : 0x7FFFFFFFu);
    }
    p->free_head = 0;
    *pool = p;
    return 0;
}

void *mem_pool_alloc(mem_pool *pool)
{
    if (pool == nullptr) {
        return nullptr;
    }
    pthread_mutex_lock(&pool->lock);
    void *item = nullptr;
    if (pool->free_head != kPoolEnd) {
        uint32_t i = pool->free_head;
        uint32_t *link = pool_link(pool, i);
        uint32_t next = *link & ~kPoolFreeMark;
        // The end value 0x7FFFFFFF maps to kPoolEnd; a zero link marks the block used, and the
        // caller gets the address just past its link word.
        pool->free_head = next == 0x7FFFFFFFu ? kPoolEnd : next;
        *link = 0;
        item = link + 1;
    }
    pthread_mutex_unlock(&pool->lock);
    return item;
}

int mem_pool_free(mem_pool *pool, void *item)
{
    if (pool == nullptr || item == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "parameter err: mempool(%p) addr(%p)\n", static_cast<void *>(pool), item);
        return -1;
    }
    auto *addr = static_cast<uint8_t *>(item);
    // Items start 4 bytes into each block: with stride 16 the only accepted addresses are first+4,
    // first+20, first+36 and so on.
    uint8_t *lo = pool->first + 4;
    uint8_t *hi = pool->first + pool->total_size;
    if (addr < lo || addr >= hi) {
        VT_LOG(VT_LOG_DEBUG, "addr not in pool valid address range(%p, %p)", static_cast<void *>(lo),
               static_cast<void *>(hi));
        return -1;
    }
    size_t off = static_cast<size_t>(addr - pool->first) - 4;
    if (off % pool->stride != 0) {
        VT_LOG(VT_LOG_DEBUG, "addr not in pool valid address range(%p, %p)", static_cast<void *>(lo),
               static_cast<void *>(hi));
        return -1;
    }
    auto i = static_cast<uint32_t>(off / pool->stride);
    pthread_mutex_lock(&pool->lock);
    uint32_t *link = pool_link(pool, i);
    if ((*link & kPoolFreeMark) != 0) {
        // Already free: pushing it again would loop the free chain.
        pthread_mutex_unlock(&pool->lock);
        VT_LOG(VT_LOG_DEBUG, "parameter err: mempool(%p) addr(%p)\n", static_cast<void *>(pool), item);
        return -1;
    }
    *link = kPoolFreeMark | (pool->free_head == kPoolEnd ? 0x7FFFFFFFu : pool->free_head);
    pool->free_head = i;
    pthread_mutex_unlock(&pool->lock);
    return 0;
}

int mem_pool_destroy(mem_pool *pool)
{
    if (pool == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "paramter error : %p\n", static_cast<void *>(pool));
        return -1;
    }
    pthread_mutex_destroy(&pool->lock);
    // Header and blocks came from one calloc in init, so one free releases both.
    free(pool);
    return 0;
}

// ---------------------------------------------------------------- memory helpers

void *common_memory_allocate(size_t size)
{
    // Zero-filled; the action type table relies on this for its unregistered entries.
    void *p = calloc(1, size);
    if (p == nullptr) {
        VT_LOG(VT_LOG_DEBUG, " common_memory_allocate   malloc NULL err");
    }
    return p;
}

int common_memory_free(void *p)
{
    if (p == nullptr) {
        VT_LOG(VT_LOG_DEBUG, " common_memory_free   NULL err");
        return -1;
    }
    free(p);
    return 0;
}

int common_memory_copy(void *dst, const void *src, size_t n)
{
    if (dst == nullptr || src == nullptr) {
        VT_LOG(VT_LOG_DEBUG, " common_memory_copy   NULL err");
        return -1;
    }
    // memmove, so overlapping ranges are allowed.
    memmove(dst, src, n);
    return 0;
}

int common_memory_set(void *p, int byte, size_t n)
{
    if (p == nullptr) {
        VT_LOG(VT_LOG_DEBUG, " common_memory_set   NULL err");
        return -1;
    }
    memset(p, byte, n);
    return 0;
}

// ---------------------------------------------------------------- sleeps

void common_usleep(long usec)
{
    // Only the part below one second is waited: 1500000 waits 0.5 s.
    select_sleep(0, usec % 1000000);
}
void common_msleep(long msec)
{
    // 2500 ms becomes 2 s and 500000 us.
    select_sleep(msec / 1000, (msec % 1000) * 1000);
}
void common_sleep(long sec)
{
    select_sleep(sec, 0);
}

// ---------------------------------------------------------------- registration checks

bool vt_registry_check(bool have_table, const char *no_table_msg, uint32_t uModId, uint32_t id, uint32_t num,
                       bool fatal)
{
    // Checked in order: table present, module id 0..6, id 1..num-1; with fatal set, a failure
    // exits with status 1.
    if (!have_table) {
        VT_LOG(VT_LOG_ERROR, "%s", no_table_msg);
    } else if (uModId > 6) {
        VT_LOG(VT_LOG_ERROR, "uModId(%d) is not recognized\n", static_cast<int>(uModId));
    } else if (id == 0 || id >= num) {
        VT_LOG(VT_LOG_ERROR, "uCmdId(%d)not in range(%d, %d)\n", static_cast<int>(id), 1, static_cast<int>(num));
    } else {
        return true;
    }
    if (fatal) {
        exit(1);
    }
    return false;
}

// ---------------------------------------------------------------- validators

bool is_valid_mac_string_format(const char *text)
{
    if (text == nullptr || strlen(text) != 17) {
        VT_LOG(VT_LOG_DEBUG, "Mac address format is invalid.\n");
        return false;
    }
    for (int i = 0; i < 17; ++i) {
        // Positions 2, 5, 8, 11 and 14 must be ':' and the rest hex digits of either case.
        bool sep = i % 3 == 2;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (sep ? c != ':' : !isxdigit(c)) {
            return false;
        }
    }
    return true;
}

bool is_ipv4_text_form_valid(const char *text)
{
    if (text == nullptr || text[0] == '\0') {
        VT_LOG(VT_LOG_DEBUG, "ipv4 text form is invalid.\n");
        return false;
    }
    // Any character other than digits and dots fails before the parts are read.
    for (const char *p = text; *p != '\0'; ++p) {
        if (!isdigit(static_cast<unsigned char>(*p)) && *p != '.') {
            return false;
        }
    }
    int parts = 0;
    const char *p = text;
    while (true) {
        long value = 0;
        while (isdigit(static_cast<unsigned char>(*p))) {
            value = value * 10 + (*p - '0');
            if (value > 255) {
                return false; // a part above 255 stops the count below four
            }
            ++p;
        }
        ++parts;
        if (parts > 4) {
            return false;
        }
        if (*p == '\0') {
            break;
        }
        ++p; // the '.'
    }
    return parts == 4;
}

bool is_domain_name_text_form_valid(const char *text)
{
    if (text == nullptr || text[0] == '\0') {
        VT_LOG(VT_LOG_DEBUG, "Domain name is invalid.\n");
        return false;
    }
    size_t len = strlen(text);
    // Only the length (5..67) and the character set (letters, digits, '-' and '.') are checked.
    if (len < 5 || len > 67) {
        return false;
    }
    for (size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!isalnum(c) && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}
