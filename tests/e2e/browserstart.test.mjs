// How the browser tests start Chromium (lib/harness.mjs, startBrowser): a browser that never answers fails the file's
// starts within a minute, the first after one wait and the others at once, naming Chromium; one that is slow to start
// but works starts. Each runs in a node of its own with CHROMIUM naming a stand-in, as a test file would.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { browserStartLimit, tempDir } from './lib/harness.mjs';

const harness = pathToFileURL(path.join(path.dirname(fileURLToPath(import.meta.url)), 'lib', 'harness.mjs')).href;
const realChromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Writes an executable stand-in for Chromium: a shell script of `body`.
function standIn(dir, body) {
    const file = path.join(dir, 'chromium');
    fs.writeFileSync(file, `#!/bin/sh\n${body}\n`, { mode: 0o755 });
    return file;
}

// Starts the browser `times` times, one after another, in a node of its own whose CHROMIUM is `program`; what each
// start gave: { at (ms since the first began), started } or { at, error }.
function starts(program, times) {
    const script = `
        import { startBrowser } from ${JSON.stringify(harness)};
        const begun = Date.now();
        for (let i = 0; i < ${times}; i++) {
            try {
                const browser = await startBrowser();
                const page = await browser.context.newPage();
                await page.setContent('<title>up</title>');
                const title = await page.title();
                await browser.close();
                console.log(JSON.stringify({ at: Date.now() - begun, started: title === 'up' }));
            } catch (e) {
                console.log(JSON.stringify({ at: Date.now() - begun, error: e.message }));
            }
        }`;
    return new Promise((resolve, reject) => {
        const child = spawn(process.execPath, ['--input-type=module', '-e', script],
            { env: { ...process.env, CHROMIUM: program }, stdio: ['ignore', 'pipe', 'inherit'] });
        let out = '';
        child.stdout.on('data', (d) => { out += d; });
        child.once('error', reject);
        child.once('exit', (code) => {
            if (code !== 0) return reject(new Error(`the starting node ended with status ${code}:\n${out}`));
            resolve(out.trim().split('\n').map((line) => JSON.parse(line)));
        });
    });
}

// Whether the process runs still: one that has ended but that nobody has reaped yet (the stand-in's helper, left to
// the system's first process) has ended.
function running(pid) {
    try {
        const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
    } catch {
        return false;
    }
}

describe('starting Chromium', { concurrency: true }, () => {
    test('a browser that never answers fails within a minute, once a file, naming Chromium', async () => {
        const dir = tempDir('kestrix-hung-browser-');
        try {
            // It holds a helper of its own, as a browser holds its renderers; neither may outlive the wait.
            const pids = path.join(dir, 'pids');
            const program = standIn(dir, `echo $$ >> '${pids}'\nsleep 600 &\necho $! >> '${pids}'\nwait`);
            const begun = Date.now();
            const results = await starts(program, 3);
            // The starting node (a test file) ends once its starts have failed, not after its browser is ended.
            assert.ok(Date.now() - begun < 60_000, `the starting node ended after ${Date.now() - begun} ms`);
            assert.equal(results.length, 3);
            const [first, ...later] = results;
            assert.ok(first.error, JSON.stringify(first));
            assert.match(first.error, /^Chromium \(.*\/chromium\) is not installed or did not start/);
            assert.match(first.error, new RegExp(`did not answer within ${browserStartLimit / 1000} s`));
            assert.ok(first.at < 60_000, `the first start failed after ${first.at} ms`);
            for (const start of later) {
                assert.ok(start.error, JSON.stringify(start));
                assert.match(start.error, /^Chromium \(.*\) .*did not answer.*not started again/);
                assert.ok(start.at - first.at < 2_000, `a later start failed after ${start.at - first.at} ms more`);
            }
            const started = fs.readFileSync(pids, 'utf8').trim().split('\n').map(Number);
            assert.equal(started.length, 2, 'the stand-in was started more than once');
            // (A process that was sent its end takes a moment to end.)
            for (let waited = 0; started.some(running) && waited < 5_000; waited += 20)
                await new Promise((r) => setTimeout(r, 20));
            assert.deepEqual(started.filter(running), [], 'the stand-in or its helper runs still');
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });

    test('a browser that is slow to start but works starts', async () => {
        const dir = tempDir('kestrix-slow-browser-');
        try {
            const program = standIn(dir, `sleep 12\nexec '${realChromium}' "$@"`);
            const [start] = await starts(program, 1);
            assert.equal(start.error, undefined);
            assert.equal(start.started, true);
            assert.ok(start.at >= 12_000, `started after ${start.at} ms`);
        } finally {
            fs.rmSync(dir, { recursive: true, force: true });
        }
    });
});
