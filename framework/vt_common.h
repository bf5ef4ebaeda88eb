// Small building blocks: the index free list, the thread-safe fixed-block memory
// pool, checked memory helpers, select() sleeps and the text validators.
#pragma once
#include <cstddef>
#include <cstdint>
#include <pthread.h>

// ---- index free list: O(1) allocate/free of indexes 0..n-1, freed ones reused first

struct common_list_item {
    int32_t index;
    uint8_t used;
    int32_t next;
    int32_t prev;
};

struct common_list {
    uint32_t num;
    int32_t free_head;
    int32_t used_head;
    common_list_item *items;
};

int common_list_create(uint32_t n, common_list **list);
int common_list_item_alloc(common_list *list, uint32_t *index);
int common_list_item_free(common_list *list, uint32_t index);
int common_list_free(common_list *list);

// ---- fixed-block memory pool, one mutex per pool

struct mem_pool {
    uint8_t *first;     // first block
    uint32_t num;       // block count
    uint32_t item_size; // caller's item size
    size_t total_size;  // bytes of all blocks
    uint32_t stride;    // link word + item rounded up to 4
    pthread_mutex_t lock;
    uint32_t free_head; // index of the first free block, or kNone
};

int mem_pool_init(mem_pool **pool, uint32_t n, uint32_t item_size);
void *mem_pool_alloc(mem_pool *pool);
int mem_pool_free(mem_pool *pool, void *item);
int mem_pool_destroy(mem_pool *pool);

// ---- memory helpers

void *common_memory_allocate(size_t size); // zero-filled
int common_memory_free(void *p);
int common_memory_copy(void *dst, const void *src, size_t n);
int common_memory_set(void *p, int byte, size_t n);

// ---- sleeps on select() with no descriptors

void common_usleep(long usec); // below one second
void common_msleep(long msec);
void common_sleep(long sec);

// ---- registration checks

// Checks of a start-up registration into a table of `num` slots: the table
// exists (`no_table_msg` otherwise), the module id is valid and 1 <= id < num.
// Logs the failing check; with `fatal` a failure ends the process with status 1.
bool vt_registry_check(bool have_table, const char *no_table_msg, uint32_t uModId, uint32_t id, uint32_t num,
                       bool fatal);

// ---- validators

bool is_valid_mac_string_format(const char *text);
bool is_ipv4_text_form_valid(const char *text);
bool is_domain_name_text_form_valid(const char *text);
