#pragma once

#include "digest/hash_context.hpp"
#include "digest/worker.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace digest {

// Several digests of the same bytes, fed once. With two usable cores the first algorithm is
// hashed on the caller's thread and the others on a helper thread of their own, both from the
// same copies of the bytes, gathered kBatchBytes at a time: two digests then cost about the
// time of the slower one. With one core, or when the helper cannot start, all are hashed here.
class MultiDigest {
  public:
    static constexpr std::size_t kBatchBytes = 512 * 1024;

    // hashes: at least one. spread: whether a helper thread may take the others.
    MultiDigest(std::vector<std::unique_ptr<HashContext>> hashes, bool spread);
    // Stops the helper, which ends the batch it hashes, as every worker ends.
    ~MultiDigest();
    MultiDigest(const MultiDigest&) = delete;
    MultiDigest& operator=(const MultiDigest&) = delete;

    void Update(const unsigned char* data, std::size_t size);
    // Each digest's bytes, in the order of the hashes given. Spent afterwards.
    std::vector<std::vector<unsigned char>> Final();

  private:
    struct Shared;

    void HashHere(const unsigned char* data, std::size_t size);
    void Hand();

    std::vector<std::unique_ptr<HashContext>> hashes_; // all, or the first when shared_ has the others
    std::shared_ptr<Shared> shared_; // null: every hash is made on the caller's thread
    std::unique_ptr<Worker> helper_;
};

} // namespace digest
