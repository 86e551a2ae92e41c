-- wrk script: score updates of random players of the seeded game "bench" (ids 100000 and up;
-- RCFLIGHT_BENCH_PLAYERS of them, default 100,000), each with a random score and a game record.
math.randomseed(os.time())
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
local players = tonumber(os.getenv("RCFLIGHT_BENCH_PLAYERS") or "100000")
request = function()
  local id = math.random(100000, 100000 + players - 1)
  return wrk.format(nil, "/anonleader/v2.php", nil,
    "playerupdate=" .. id .. "&score=" .. math.random(0, 2000000) .. "&gamename=bench" ..
    "&gamedata=%7B%22poin%22%3A1%2C%22nickname%22%3A%22P" .. id .. "%22%2C%22playerid%22%3A%22" .. id .. "%22%7D")
end
