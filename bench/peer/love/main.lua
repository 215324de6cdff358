-- Draws a frame's draw list, as Fangwick's `drawlist` command writes it, again and again with
-- the pictures as they are shipped (whole, not trimmed), and reports the time a frame takes.
--   love DIR [--mode=M] LIST ASSETS [WARMUP FRAMES [SHOT]]   prints "love frames=N ms=M calls=C"
--       (the mean wall-clock ms, the draw calls of the last frame by love.graphics.getStats);
--       SHOT: the last frame as a PNG; M: whole (default), kept, tilesN, empty
--   love DIR --check LIST ASSETS           reads the list only: prints what it holds
--
-- Timing is the same as Fangwick's `redraw`: each frame takes in the window's events, draws
-- the list and presents (a buffer swap; the software GL rasterizer finishes the frame there,
-- as it copies it to the window); after WARMUP such frames, FRAMES more are timed together,
-- from before the first to after the last present, and divided by FRAMES.

local function fail(message)
  io.stderr:write("peer: ", message, "\n")
  os.exit(2)
end

-- An error ends the run with its message instead of LÖVE's error screen, which would wait.
function love.errorhandler(message)
  io.stderr:write("peer: ", tostring(message), "\n", debug.traceback(), "\n")
  os.exit(3)
end

local function words(line)
  local out = {}
  for w in line:gmatch("%S+") do out[#out + 1] = w end
  return out
end

-- The list as tables: { kind = "quad", blend, color = {r, g, b, a}, corners = {x, y, u, v}..,
-- picture }, { kind = "rect", color, corners }, { kind = "clear" / "fill", color },
-- { kind = "clip", rect or nil }. Lines of kinds it does not know are left out.
local function readList(path)
  local file, err = io.open(path, "r")
  if not file then fail("cannot read the draw list: " .. tostring(err)) end
  local list = { items = {}, width = nil, height = nil, blended = nil }
  local number = 0
  for line in file:lines() do
    number = number + 1
    local w = words(line)
    local kind = w[1]
    local function bad(what)
      fail(path .. ":" .. number .. ": " .. what)
    end
    local function numbers(from, count)
      local out = {}
      for i = from, from + count - 1 do
        local v = tonumber(w[i])
        if v == nil then bad("a number was expected, not '" .. tostring(w[i]) .. "'") end
        out[#out + 1] = v
      end
      return out
    end
    if kind == "frame" then
      local size = numbers(2, 2)
      list.width, list.height = size[1], size[2]
    elseif kind == "blended" then
      list.blended = numbers(2, 1)[1]
    elseif kind == "clear" or kind == "fill" then
      list.items[#list.items + 1] = { kind = kind, color = numbers(2, 4) }
    elseif kind == "rect" then
      local v = numbers(2, 12)
      list.items[#list.items + 1] = { kind = kind, color = { v[1], v[2], v[3], v[4] },
                                      corners = { unpack(v, 5, 12) } }
    elseif kind == "clip" then
      if w[2] == "none" then
        list.items[#list.items + 1] = { kind = kind }
      else
        list.items[#list.items + 1] = { kind = kind, rect = numbers(2, 4) }
      end
    elseif kind == "quad" then
      local blend = w[2]
      if blend ~= "normal" and blend ~= "additive" and blend ~= "none" then
        bad("unknown blending '" .. tostring(blend) .. "'")
      end
      local v = numbers(3, 20)
      local picture = w[23]
      if picture == nil then bad("a quad names no picture") end
      list.items[#list.items + 1] = { kind = kind, blend = blend,
                                      color = { v[1], v[2], v[3], v[4] },
                                      corners = { unpack(v, 5, 20) }, picture = picture }
    end
  end
  file:close()
  if not list.width or list.width <= 0 or not list.height or list.height <= 0 then
    fail(path .. ": no 'frame W H' line")
  end
  return list
end

-- The whole picture's pixels (x right, y down) to frame pixels, from three corners of the quad
-- and their texture coordinates; nil when the corners do not span the picture's axes.
local function pictureToFrame(c, w, h)
  local x0, y0, u0, v0 = c[1], c[2], c[3] * w, c[4] * h
  local x1, y1, u1, v1 = c[5], c[6], c[7] * w, c[8] * h
  local x3, y3, u3, v3 = c[13], c[14], c[15] * w, c[16] * h
  local du1, dv1, du3, dv3 = u1 - u0, v1 - v0, u3 - u0, v3 - v0
  local det = du1 * dv3 - du3 * dv1
  if math.abs(det) < 1e-9 then return nil end
  local dx1, dy1, dx3, dy3 = x1 - x0, y1 - y0, x3 - x0, y3 - y0
  -- [a c; b d] * [du1 du3; dv1 dv3] = [dx1 dx3; dy1 dy3]
  local a = (dx1 * dv3 - dx3 * dv1) / det
  local c2 = (dx3 * du1 - dx1 * du3) / det
  local b = (dy1 * dv3 - dy3 * dv1) / det
  local d = (dy3 * du1 - dy1 * du3) / det
  return a, b, c2, d, x0 - a * u0 - c2 * v0, y0 - b * u0 - d * v0
end

local function pictureNames(list)
  local names, order = {}, {}
  for _, item in ipairs(list.items) do
    if item.kind == "quad" and not names[item.picture] then
      names[item.picture] = true
      order[#order + 1] = item.picture
    end
  end
  return order
end

local function check(listPath, assets)
  local list = readList(listPath)
  local counts = {}
  for _, item in ipairs(list.items) do counts[item.kind] = (counts[item.kind] or 0) + 1 end
  local missing = 0
  local pictures = pictureNames(list)
  for _, name in ipairs(pictures) do
    local f = io.open(assets .. "/" .. name, "rb")
    if f then f:close() else
      missing = missing + 1
      io.stderr:write("peer: no picture ", assets, "/", name, "\n")
    end
  end
  print(string.format("frame=%dx%d quads=%d rects=%d fills=%d clears=%d clips=%d pictures=%d missing=%d",
                      list.width, list.height, counts.quad or 0, counts.rect or 0,
                      counts.fill or 0, counts.clear or 0, counts.clip or 0, #pictures, missing))
  return missing == 0 and 0 or 1
end

-- The picture and, for tiling, its pixels.
local function loadPicture(assets, name, withPixels)
  local f = io.open(assets .. "/" .. name, "rb")
  if not f then return nil end
  local bytes = f:read("*a")
  f:close()
  local ok, image, pixels = pcall(function()
    local data = love.image.newImageData(love.filesystem.newFileData(bytes, name))
    return love.graphics.newImage(data), withPixels and data or nil
  end)
  if not ok then return nil end
  return image, pixels
end

-- The tiles (x, y, w, h in picture pixels, `size` square) of a picture that hold any pixel
-- that is not wholly clear, for the kept and tiled ways of drawing.
local function shownTiles(pixels, size)
  local w, h = pixels:getDimensions()
  local tiles = {}
  for ty = 0, h - 1, size do
    for tx = 0, w - 1, size do
      local tw, th = math.min(size, w - tx), math.min(size, h - ty)
      local shown = false
      for y = ty, ty + th - 1 do
        for x = tx, tx + tw - 1 do
          local _, _, _, a = pixels:getPixel(x, y)
          if a > 0 then shown = true break end
        end
        if shown then break end
      end
      if shown then tiles[#tiles + 1] = { tx, ty, tw, th } end
    end
  end
  return tiles
end

local function byte(v) return v / 255 end

-- The list turned into draw steps once: a frame then is only the calls a game would make.
-- `mode`: "whole" draws every picture whole, as shipped (what a LÖVE game does); "kept" only
-- the part of the picture the quad covers (the game's trimmed box); "tilesN" only the N x N
-- tiles of that part that are not wholly clear (an estimate of what finer trimming would buy);
-- "empty" nothing: the frame is only cleared and presented, the floor under every frame.
local function prepare(list, assets, mode)
  local tileSize = tonumber(mode:match("^tiles(%d+)$") or "")
  if mode == "empty" then return {} end
  if mode ~= "whole" and mode ~= "kept" and not tileSize then fail("unknown mode " .. mode) end
  local images, tiles = {}, {}
  for _, name in ipairs(pictureNames(list)) do
    local pixels
    images[name], pixels = loadPicture(assets, name, tileSize ~= nil)
    if not images[name] then io.stderr:write("peer: cannot load picture ", name, "; left out\n") end
    if pixels then tiles[name] = shownTiles(pixels, tileSize) end
  end
  local g = love.graphics
  local blendModes = { normal = "alpha", additive = "add", none = "replace" }
  local steps = {}
  for _, item in ipairs(list.items) do
    local c = item.color or { 0, 0, 0, 0 }
    local r, gr, b, a = byte(c[1]), byte(c[2]), byte(c[3]), byte(c[4])
    if item.kind == "clear" then
      steps[#steps + 1] = function() g.clear(r, gr, b, a) end
    elseif item.kind == "fill" then
      steps[#steps + 1] = function()
        g.setBlendMode("alpha")
        g.setColor(r, gr, b, a)
        g.rectangle("fill", 0, 0, list.width, list.height)
      end
    elseif item.kind == "rect" then
      local p = item.corners
      steps[#steps + 1] = function()
        g.setBlendMode("alpha")
        g.setColor(r, gr, b, a)
        g.polygon("fill", p)
      end
    elseif item.kind == "clip" then
      local rect = item.rect
      if rect then
        steps[#steps + 1] = function() g.setScissor(rect[1], rect[2], rect[3], rect[4]) end
      else
        steps[#steps + 1] = function() g.setScissor() end
      end
    elseif item.kind == "quad" and images[item.picture] then
      local image = images[item.picture]
      local ta, tb, tc, td, tx, ty = pictureToFrame(item.corners, image:getPixelWidth(),
                                                    image:getPixelHeight())
      local blend = blendModes[item.blend]
      local pw, ph = image:getPixelWidth(), image:getPixelHeight()
      -- Part of the picture (x, y, w, h in its pixels) drawn where it lies.
      local function drawPart(x, y, w, h)
        local transform = love.math.newTransform()
        transform:setMatrix(ta, tc, 0, tx + ta * x + tc * y, tb, td, 0, ty + tb * x + td * y,
                            0, 0, 1, 0, 0, 0, 0, 1)
        local quad = g.newQuad(x, y, w, h, pw, ph)
        steps[#steps + 1] = function()
          g.setBlendMode(blend, "alphamultiply")
          g.setColor(r, gr, b, a)
          g.draw(image, quad, transform)
        end
      end
      -- A quad shrunk to a point draws nothing.
      if ta and mode == "whole" then
        local transform = love.math.newTransform()
        transform:setMatrix(ta, tc, 0, tx, tb, td, 0, ty, 0, 0, 1, 0, 0, 0, 0, 1)
        steps[#steps + 1] = function()
          g.setBlendMode(blend, "alphamultiply")
          g.setColor(r, gr, b, a)
          g.draw(image, transform)
        end
      elseif ta then
        local u0, v0, u1, v1 = 1, 1, 0, 0
        for k = 3, 16, 4 do
          u0, u1 = math.min(u0, item.corners[k]), math.max(u1, item.corners[k])
          v0, v1 = math.min(v0, item.corners[k + 1]), math.max(v1, item.corners[k + 1])
        end
        local x0, y0 = math.floor(u0 * pw + 0.5), math.floor(v0 * ph + 0.5)
        local x1, y1 = math.floor(u1 * pw + 0.5), math.floor(v1 * ph + 0.5)
        if not tileSize then
          drawPart(x0, y0, x1 - x0, y1 - y0)
        else
          for _, t in ipairs(tiles[item.picture]) do
            local ax, ay = math.max(x0, t[1]), math.max(y0, t[2])
            local bx, by = math.min(x1, t[1] + t[3]), math.min(y1, t[2] + t[4])
            if bx > ax and by > ay then drawPart(ax, ay, bx - ax, by - ay) end
          end
        end
      end
    end
  end
  return steps
end

-- Draws and presents one frame; the draw calls it made (counted until the present).
local function frame(steps)
  love.event.pump()
  for name in love.event.poll() do
    if name == "quit" then os.exit(1) end
  end
  love.graphics.origin()
  love.graphics.setScissor()
  -- The window is cleared first, as Fangwick's window is before it paints its frame.
  love.graphics.clear(0, 0, 0, 1)
  for i = 1, #steps do steps[i]() end
  local calls = love.graphics.getStats().drawcalls
  love.graphics.present()
  return calls
end

local function saveShot(path)
  love.graphics.captureScreenshot(function(image)
    local file = io.open(path, "wb")
    if not file then fail("cannot write " .. path) end
    file:write(image:encode("png"):getString())
    file:close()
  end)
end

local function bench(listPath, assets, warmup, frames, shot, mode)
  local list = readList(listPath)
  love.window.setMode(list.width, list.height, { vsync = 0, resizable = false, msaa = 0 })
  local steps = prepare(list, assets, mode)
  for _ = 1, warmup do frame(steps) end
  local start = love.timer.getTime()
  local calls = 0
  for _ = 1, frames do calls = frame(steps) end
  local ms = (love.timer.getTime() - start) * 1000 / frames
  if shot then
    saveShot(shot)
    frame(steps)
  end
  local renderer, version, vendor, device = love.graphics.getRendererInfo()
  io.write(string.format("love frames=%d ms=%.3f calls=%d renderer=%s\n", frames, ms, calls,
                         (device or "?"):gsub("%s+", "_")))
  io.flush()
  return 0
end

function love.run()
  local args = {}
  local mode = "whole"
  for _, a in ipairs(love.arg.parseGameArguments(arg)) do
    if a:match("^%-%-mode=") then mode = a:sub(8) else args[#args + 1] = a end
  end
  local code
  if args[1] == "--check" then
    if not args[2] or not args[3] then fail("usage: love DIR --check LIST ASSETS") end
    code = check(args[2], args[3])
  else
    if not args[1] or not args[2] then fail("usage: love DIR LIST ASSETS [WARMUP FRAMES]") end
    local warmup = tonumber(args[3] or "60")
    local frames = tonumber(args[4] or "300")
    if not warmup or warmup < 0 or not frames or frames < 1 then
      fail("WARMUP and FRAMES are whole numbers (FRAMES at least 1)")
    end
    code = bench(args[1], args[2], math.floor(warmup), math.floor(frames), args[5], mode)
  end
  return function() return code end
end
