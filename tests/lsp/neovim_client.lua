-- SPDX-FileCopyrightText: 2026 The Rufunari developers
-- SPDX-License-Identifier: MIT

-- Neovim's built-in LSP client against rufunari-check --lsp, headless: opens
-- ibent/01 of the story in RUFUNARI_STORY as code page 932, waits for the
-- diagnostics, asks for a hover, a completion and a definition, and writes
-- what came back to RUFUNARI_OUT, one line each.
local story = os.getenv('RUFUNARI_STORY')
local out = assert(io.open(os.getenv('RUFUNARI_OUT'), 'w'))
local function say(line) out:write(line .. '\n') out:flush() end

vim.cmd('edit ++enc=cp932 ' .. vim.fn.fnameescape(story .. '/ibent/01'))
local buf = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({
  name = 'rufunari',
  cmd = { os.getenv('RUFUNARI_CHECK'), '--lsp' },
  root_dir = story,
})
assert(client, 'the server did not start')
vim.lsp.buf_attach_client(buf, client)

local function diagnostics()
  return vim.diagnostic.get(buf)
end
vim.wait(20000, function() return #diagnostics() > 0 end, 50)
for _, d in ipairs(diagnostics()) do
  say(string.format('diagnostic %d:%d %s %s', d.lnum + 1, d.col + 1, d.code or '?', d.message))
end

local function request(method, line, character)
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = line, character = character },
  }
  local replies = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
  for _, reply in pairs(replies) do
    if reply.result then return reply.result end
  end
end

local hover = request('textDocument/hover', 1, 1)
say('hover ' .. (hover and hover.contents.value:gsub('\n', ' ') or 'none'))
local items = request('textDocument/completion', 0, 1) or {}
local labels = {}
for _, item in ipairs(items.items or items) do table.insert(labels, item.label) end
table.sort(labels)
say('completion ' .. table.concat(labels, ','))
local target = request('textDocument/definition', 0, 1)
say('definition ' .. (target and vim.uri_to_fname(target.uri):gsub('^.*/', '') or 'none'))

-- Mend the line: the finding goes away as the buffer changes.
vim.api.nvim_buf_set_lines(buf, 1, 2, false, { 'G2' })
vim.wait(20000, function() return #diagnostics() == 0 end, 50)
say('after the change ' .. #diagnostics())

vim.lsp.stop_client(client)
vim.wait(5000, function() return vim.lsp.client_is_stopped(client) end, 50)
say('stopped ' .. tostring(vim.lsp.client_is_stopped(client)))
out:close()
vim.cmd('qall!')
