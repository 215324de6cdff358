-- The window comes up without vsync, so a frame is only as long as drawing it takes; its size
-- is set from the draw list once it is read. `--check` needs no window at all.
local checking = false
for _, a in ipairs(arg or {}) do
  if a == "--check" then checking = true end
end

function love.conf(t)
  t.identity = "fangwick-peer"
  t.version = "11.4"
  t.console = false
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
  t.modules.touch = false
  t.modules.video = false
  if checking then
    t.window = false
    t.modules.window = false
    t.modules.graphics = false
    return
  end
  t.window.title = "fangwick peer"
  t.window.width = 768
  t.window.height = 1280
  t.window.vsync = 0
  t.window.resizable = false
  t.window.msaa = 0
end
