import { describe, expect, it } from 'vitest';
import {
  addDateSeconds,
  escapeHtml,
  exportCsv,
  spreadsheetSafe,
  exportJsonTree,
  exportLevels,
  exportNetscapeHtml,
  type ExportNode,
  type ExportedBookmark,
} from './export-writers';
import { parseHtmlBookmarks } from './parse-html-bookmarks';
import { parseJsonBookmarks } from './parse-json-bookmarks';

function bm(patch: Partial<ExportedBookmark> = {}): ExportedBookmark {
  return { title: 'T', url: 'https://a.test/', folder: '', tags: [], addedAt: '2024-01-02T03:04:05.678Z', ...patch };
}

const HEAD = [
  '<!DOCTYPE NETSCAPE-Bookmark-file-1>',
  '<!-- This is an automatically generated file.',
  '     It will be read and overwritten.',
  '     DO NOT EDIT! -->',
  '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">',
  '<TITLE>Bookmarks</TITLE>',
  '<H1>Bookmarks</H1>',
  '<DL><p>',
];

function htmlBody(bookmarks: ExportedBookmark[]): string[] {
  const lines = exportNetscapeHtml(bookmarks).split('\n');
  expect(lines.slice(0, 8)).toEqual(HEAD);
  expect(lines.at(-1)).toBe('</DL><p>');
  return lines.slice(8, -1);
}

function folderNames(node: ExportNode): string[] {
  return node.children.map((c) => c.name);
}

describe('exportLevels', () => {
  it.each([
    ['Work / Projects', ['Work', 'Projects']],
    ['Work/Projects', ['Work', 'Projects']],
    ['Work  /Projects', ['Work', 'Projects']],
    ['', ['Unsorted']],
    ['Unsorted', ['Unsorted']],
    ['/', []],
    [' / \t/\u00a0', []],
    ['a/\u3000/b', ['a', 'b']],
    ['a\u2028/\ufeffb\u202f/ c', ['a', 'b', 'c']],
    ['a\u200b/b', ['a\u200b', 'b']], // zero-width space is not white space
    ['  Work / Projects  ', ['  Work', 'Projects  ']],
    ['//Work//', ['Work']],
  ])('%j gives %j', (folder, levels) => {
    expect(exportLevels(folder)).toEqual(levels);
  });
});

describe('escapeHtml', () => {
  it.each([
    ['a & b', 'a &amp; b'],
    ['<b>"x"</b>', '&lt;b&gt;&quot;x&quot;&lt;/b&gt;'],
    ['&lt;', '&amp;lt;'],
    ["it's", "it's"],
    ['', ''],
  ])('%j becomes %j', (text, escaped) => {
    expect(escapeHtml(text)).toBe(escaped);
  });
});

describe('addDateSeconds', () => {
  it.each([
    ['2024-01-02T03:04:05.999Z', '1704164645'],
    ['1970-01-01T00:00:00.000Z', '0'],
    ['1969-12-31T23:59:59.999Z', '-1'],
    ['1960-01-01', '-315619200'],
    ['2024-01', '1704067200'],
    ['+002024-01-01T00:00:00+01:00', '1704063600'],
    ['not a date', 'NaN'],
    ['', 'NaN'],
  ])('%j gives %s', (addedAt, seconds) => {
    expect(addDateSeconds(addedAt)).toBe(seconds);
  });

  it('reads a date-time without offset as local time', () => {
    expect(addDateSeconds('2024-06-01T12:00')).toBe(String(Math.floor(new Date(2024, 5, 1, 12).getTime() / 1000)));
  });
});

describe('exportJsonTree', () => {
  it('writes an empty list as the bare root on five lines', () => {
    expect(exportJsonTree([])).toBe('{\n  "name": "Bookmarks",\n  "bookmarks": [],\n  "children": []\n}');
  });

  it('writes the exact layout: member order, two-space indent, entries without id or folder', () => {
    const text = exportJsonTree([
      { ...bm({ title: 'A', url: 'u1', folder: 'Work', tags: ['x'], addedAt: 'd1' }), id: '1', favicon: 'f', isOrganized: true } as ExportedBookmark,
    ]);
    expect(text).toBe(
      [
        '{',
        '  "name": "Bookmarks",',
        '  "bookmarks": [],',
        '  "children": [',
        '    {',
        '      "name": "Work",',
        '      "bookmarks": [',
        '        {',
        '          "title": "A",',
        '          "url": "u1",',
        '          "tags": [',
        '            "x"',
        '          ],',
        '          "addedAt": "d1"',
        '        }',
        '      ],',
        '      "children": []',
        '    }',
        '  ]',
        '}',
      ].join('\n'),
    );
  });

  it('escapes only what JSON requires', () => {
    const title = 'q"b\\s/ü<&>\n\r\t\b\f\u0001\u001f\u007f\u2028';
    const text = exportJsonTree([bm({ title })]);
    expect(text).toContain('"title": "q\\"b\\\\s/ü<&>\\n\\r\\t\\b\\f\\u0001\\u001f\u007f\u2028"');
    expect((JSON.parse(text) as ExportNode).children[0].bookmarks[0].title).toBe(title);
  });

  it('files bookmarks by their levels, merging equal paths and keeping case apart', () => {
    const tree = JSON.parse(
      exportJsonTree([
        bm({ title: '1', folder: 'Work / Projects' }),
        bm({ title: '2', folder: 'Work/Projects' }),
        bm({ title: '3', folder: 'work/Projects' }),
        bm({ title: '4', folder: '' }),
        bm({ title: '5', folder: 'Unsorted' }),
        bm({ title: '6', folder: ' / / ' }),
        bm({ title: '7', folder: 'Work' }),
      ]),
    ) as ExportNode;
    expect(tree.bookmarks.map((b) => b.title)).toEqual(['6']);
    expect(folderNames(tree)).toEqual(['Unsorted', 'work', 'Work']);
    const [unsorted, lowerWork, work] = tree.children;
    expect(unsorted.bookmarks.map((b) => b.title)).toEqual(['4', '5']);
    expect(lowerWork.children[0].bookmarks.map((b) => b.title)).toEqual(['3']);
    expect(work.bookmarks.map((b) => b.title)).toEqual(['7']);
    expect(folderNames(work)).toEqual(['Projects']);
    expect(work.children[0].bookmarks.map((b) => b.title)).toEqual(['1', '2']);
  });

  it('sorts folders by the locale at every depth and never reorders bookmarks', () => {
    const names = ['Cherry', 'banana', 'Apple', 'apple', 'Folder 2', 'Folder 10'];
    const tree = JSON.parse(
      exportJsonTree([
        ...names.map((n) => bm({ title: n, folder: `Top/${n}` })),
        ...names.map((n) => bm({ title: n, folder: n })),
        bm({ title: 'z', folder: 'apple' }),
      ]),
    ) as ExportNode;
    const sorted = ['apple', 'Apple', 'banana', 'Cherry', 'Folder 10', 'Folder 2'];
    expect(folderNames(tree)).toEqual([...sorted, 'Top']);
    expect(folderNames(tree.children[6])).toEqual(sorted);
    expect(tree.children[0].bookmarks.map((b) => b.title)).toEqual(['apple', 'z']);
  });

  it('keeps names that collate equal in order of first appearance', () => {
    const composed = '\u00e9';
    const decomposed = 'e\u0301';
    const tree = JSON.parse(exportJsonTree([bm({ folder: decomposed }), bm({ folder: composed })])) as ExportNode;
    expect(folderNames(tree)).toEqual([decomposed, composed]);
  });
});

describe('exportCsv', () => {
  it.each<[string, ExportedBookmark[], string]>([
    ['an empty list as the header alone', [], 'Title,URL,Folder,Tags,Added At'],
    [
      'every field quoted, tags joined with a comma and a blank, unsorted as an empty field',
      [bm({ title: 'A', url: 'u', folder: '', tags: ['a', 'b'], addedAt: 'd' })],
      'Title,URL,Folder,Tags,Added At\n"A","u","","a, b","d"',
    ],
    [
      'quotes doubled in every field, dates included',
      [bm({ title: 'say "hi"', url: 'u"', folder: 'F"', tags: ['t"'], addedAt: '2024"' })],
      'Title,URL,Folder,Tags,Added At\n"say ""hi""","u""","F""","t""","2024"""',
    ],
    [
      'markup and line breaks unchanged, folder not split',
      [bm({ title: 'a<b>&\nc\r\n', url: 'u', folder: 'Work / x', tags: [], addedAt: 'd' })],
      'Title,URL,Folder,Tags,Added At\n"a<b>&\nc\r\n","u","Work / x","","d"',
    ],
    [
      'one line per bookmark joined by line feeds, none after the last',
      [bm({ title: '1', url: 'a', addedAt: 'x' }), bm({ title: '2', url: 'b', addedAt: 'y' })],
      'Title,URL,Folder,Tags,Added At\n"1","a","","","x"\n"2","b","","","y"',
    ],
  ])('writes %s', (_, bookmarks, expected) => {
    expect(exportCsv(bookmarks)).toBe(expected);
  });

  it.each([
    ['=1+1', "'=1+1"],
    ['=HYPERLINK("https://evil.example/","click me")', '\'=HYPERLINK("https://evil.example/","click me")'],
    ["=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"],
    ['+1', "'+1"],
    ['-2', "'-2"],
    ['@SUM(A1)', "'@SUM(A1)"],
    ['\tx', "'\tx"],
    ['\rx', "'\rx"],
    ['a=1', 'a=1'],
    [' =1', ' =1'],
    ["'quoted", "'quoted"],
    ['', ''],
  ])('keeps %j a text in a spreadsheet', (value, cell) => {
    expect(spreadsheetSafe(value)).toBe(cell);
  });

  it('guards every field and doubles the quotes of the guarded cell', () => {
    const line = exportCsv([bm({ title: '=A1&"x"', url: '-u', folder: '@f', tags: ['+t', 'ok'], addedAt: '=d' })]).split('\n')[1];
    expect(line).toBe('"\'=A1&""x""","\'-u","\'@f","\'+t, ok","\'=d"');
  });
});

describe('exportNetscapeHtml', () => {
  it('writes an empty list as the head, one empty line and the foot', () => {
    expect(exportNetscapeHtml([])).toBe([...HEAD, '', '</DL><p>'].join('\n'));
  });

  it('writes root bookmarks at 8 spaces before the folders, nested folders 4 deeper each', () => {
    const body = htmlBody([
      bm({ title: 'deep', url: 'https://d/', folder: 'Work / Projects', addedAt: '2024-01-02T03:04:05.678Z' }),
      bm({ title: 'root', url: 'https://r/', folder: '/', addedAt: '1970-01-01T00:00:01Z' }),
      bm({ title: 'work', url: 'https://w/', folder: 'Work', tags: ['a', 'b'], addedAt: 'nope' }),
    ]);
    expect(body).toEqual([
      '        <DT><A HREF="https://r/" ADD_DATE="1">root</A>',
      '        <DT><H3>Work</H3>',
      '        <DL><p>',
      '            <DT><A HREF="https://w/" ADD_DATE="NaN" TAGS="a,b">work</A>',
      '            <DT><H3>Projects</H3>',
      '            <DL><p>',
      '                <DT><A HREF="https://d/" ADD_DATE="1704164645">deep</A>',
      '            </DL><p>',
      '        </DL><p>',
    ]);
  });

  it('files unsorted bookmarks with those of a folder named Unsorted', () => {
    const body = htmlBody([bm({ title: 'a', folder: '' }), bm({ title: 'b', folder: 'Unsorted' })]);
    expect(body.filter((l) => l.includes('<H3>'))).toEqual(['        <DT><H3>Unsorted</H3>']);
    expect(body.filter((l) => l.startsWith('            <DT><A')).length).toBe(2);
  });

  it('escapes addresses, titles, tags and folder names', () => {
    const body = htmlBody([
      bm({ title: 'a "q" <b> & c\'s', url: 'https://x/?a=1&b="2"', folder: 'R&D <new>', tags: ['x&y', '"z"'] }),
    ]);
    expect(body[0]).toBe('        <DT><H3>R&amp;D &lt;new&gt;</H3>');
    expect(body[2]).toBe(
      '            <DT><A HREF="https://x/?a=1&amp;b=&quot;2&quot;" ADD_DATE="1704164645" TAGS="x&amp;y,&quot;z&quot;">a &quot;q&quot; &lt;b&gt; &amp; c\'s</A>',
    );
  });

  it('writes folders in locale order, apple before Apple before banana before Cherry', () => {
    const body = htmlBody(['Cherry', 'Apple', 'banana', 'apple'].map((folder) => bm({ folder })));
    expect(body.filter((l) => l.includes('<H3>')).map((l) => l.trim())).toEqual(
      ['apple', 'Apple', 'banana', 'Cherry'].map((n) => `<DT><H3>${n}</H3>`),
    );
  });

  it('does not fail on a stored record with members of the wrong kind', () => {
    const odd = { title: 5, url: 'u', folder: null, tags: 'x', addedAt: null } as unknown as ExportedBookmark;
    expect(htmlBody([odd])).toContain('            <DT><A HREF="u" ADD_DATE="NaN">5</A>');
    expect(exportCsv([odd])).toBe('Title,URL,Folder,Tags,Added At\n"5","u","","",""');
  });
});

describe('reading an export back', () => {
  const written = [
    bm({ title: 'a "q" <b> & c', url: 'https://x.test/?a=1&b=2', folder: 'Work/Projects', tags: ['p', 'a,b'], addedAt: '2024-01-02T03:04:05.678Z' }),
    bm({ title: 'loose', url: 'https://y.test/', folder: '', tags: [], addedAt: '2023-05-06T07:08:09.000Z' }),
    bm({ title: 'root', url: 'https://z.test/', folder: ' / ', tags: ['r'], addedAt: '2020-02-02T00:00:00.000Z' }),
  ];

  it('gives back addresses, titles, tags, seconds and joined folders from the browser file', () => {
    const read = parseHtmlBookmarks(exportNetscapeHtml(written));
    const byUrl = new Map(read.map((b) => [b.url, b]));
    expect(byUrl.get('https://x.test/?a=1&b=2')).toMatchObject({
      title: 'a "q" <b> & c',
      folder: 'Work / Projects',
      tags: ['p', 'a', 'b'],
      addedAt: '2024-01-02T03:04:05.000Z',
    });
    expect(byUrl.get('https://y.test/')).toMatchObject({ folder: 'Unsorted', tags: [] });
    expect(byUrl.get('https://z.test/')).toMatchObject({ title: 'root', tags: ['r'] });
  });

  it('gives back joined folders and unchanged dates from the JSON tree', () => {
    const read = parseJsonBookmarks(exportJsonTree(written));
    expect(read.map((b) => [b.url, b.folder, b.addedAt])).toEqual(
      expect.arrayContaining([
        ['https://x.test/?a=1&b=2', 'Work / Projects', '2024-01-02T03:04:05.678Z'],
        ['https://y.test/', 'Unsorted', '2023-05-06T07:08:09.000Z'],
        ['https://z.test/', '', '2020-02-02T00:00:00.000Z'],
      ]),
    );
    expect(new Set(read.map((b) => b.id)).size).toBe(3);
  });
});
