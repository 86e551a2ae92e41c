// The house-ads address, "/morbelquin/morbeladfeed.php": the feed of a tag ("tag") and click
// reports ("idclicked"); and the pictures kept in the database, at "/ads/<name>".
#pragma once

#include "server/ad_store.hpp"
#include "server/reply.hpp"

namespace rcserver {

class HouseAds {
 public:
  explicit HouseAds(Database& db) : ads_(db) {}

  // `base_url` ("https://host:port") makes the addresses of pictures kept here absolute.
  Reply handle(const Fields& fields, const std::string& base_url);
  Reply picture(const std::string& name);

 private:
  AdStore ads_;
};

}  // namespace rcserver
