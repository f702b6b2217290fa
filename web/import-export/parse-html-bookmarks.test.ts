import { describe, expect, it } from 'vitest';
import { MAX_HTML_NESTING, TOO_DEEP_HTML_MESSAGE, UNNAMED_FOLDER, listNestingDepth, parseHtmlBookmarks } from './parse-html-bookmarks';

const links = (html: string) => parseHtmlBookmarks(html).map(({ title, url, folder }) => [title, url, folder]);

describe('parseHtmlBookmarks structure', () => {
  it.each([
    ['no list at all', '<DT><A HREF="https://a.test/">A</A>', []],
    ['links outside every list', '<p><A HREF="https://a.test/">A</A></p><DL></DL>', []],
    ['top-level links are unsorted', '<DL><p><DT><A HREF="https://a.test/">A</A></DL>', [['A', 'https://a.test/', '']]],
    [
      'nested folders join with " / "',
      '<DL><p><DT><H3>Projects</H3><DL><p><DT><H3>Work</H3><DL><p><DT><A HREF="https://a.test/">A</A></DL></DL></DL>',
      [['A', 'https://a.test/', 'Projects / Work']],
    ],
    [
      'blank heading names the level',
      '<DL><DT><H3> \n\t </H3><DL><DT><A HREF="https://a.test/">A</A></DL></DL>',
      [['A', 'https://a.test/', UNNAMED_FOLDER]],
    ],
    [
      'a slash inside a folder name stays',
      '<DL><DT><H3>X</H3><DL><DT><H3>A/B</H3><DL><DT><A HREF="https://a.test/">A</A></DL></DL></DL>',
      [['A', 'https://a.test/', 'X / A/B']],
    ],
    [
      'a heading without a list makes no folder, its link stays in the enclosing path',
      '<DL><DT><H3>F</H3><DL><DT><H3>lone</H3><A HREF="https://a.test/">A</A></DL></DL>',
      [['A', 'https://a.test/', 'F']],
    ],
    [
      'a link and a list without heading: link first, then the list with the same path',
      '<DL><DT><A HREF="https://a.test/">A</A><DL><DT><A HREF="https://b.test/">B</A></DL></DL>',
      [
        ['A', 'https://a.test/', ''],
        ['B', 'https://b.test/', ''],
      ],
    ],
    [
      'a list directly inside a list is read once, with the outer path',
      '<DL><DT><H3>F</H3><DL><DL><DT><A HREF="https://a.test/">A</A></DL></DL></DL>',
      [['A', 'https://a.test/', 'F']],
    ],
    [
      'a folder whose list follows a description loses its name',
      '<DL><DT><H3>F</H3><DD>about F<DL><DT><A HREF="https://a.test/">A</A></DL><DT><A HREF="https://b.test/">B</A></DL>',
      [
        ['B', 'https://b.test/', ''],
        ['A', 'https://a.test/', ''],
      ],
    ],
    [
      'only addresses starting with lower-case "http" are taken',
      `<DL>${['https://s.test/', 'http://p.test/', 'HTTP://u.test/', ' http://w.test/', 'ftp://f.test/', 'javascript:x', '']
        .map((href) => `<DT><A HREF="${href}">t</A>`)
        .join('')}<DT><A>no href</A></DL>`,
      [
        ['t', 'https://s.test/', ''],
        ['t', 'http://p.test/', ''],
      ],
    ],
    [
      'names match in any letter case',
      '<dl><dt><h3>f</h3><dl><dt><a href="https://a.test/">A</a></dl></dl>',
      [['A', 'https://a.test/', 'f']],
    ],
    [
      'titles are trimmed, decoded, and fall back to the address',
      '<DL><DT><A HREF="https://a.test/?x=1&amp;y=2">\n    Tom &amp; Jerry&nbsp;\n  </A><DT><A HREF="https://b.test/"> </A></DL>',
      [
        ['Tom & Jerry', 'https://a.test/?x=1&y=2', ''],
        ['https://b.test/', 'https://b.test/', ''],
      ],
    ],
  ])('%s', (_name, html, expected) => {
    expect(links(html)).toEqual(expected);
  });
});

describe('parseHtmlBookmarks nesting limit', () => {
  const nested = (depth: number) => '<DL><p><DT><H3>f</H3>'.repeat(depth) + '<DL><DT><A HREF="https://deep.test/">d</A></DL>' + '</DL><p>'.repeat(depth);

  it.each([
    ['<dl><DL >x</dl><dL/></Dl>', 2],
    ['<dl><dl></dl></dl><dl></dl>', 2],
    ['</dl></dl><dl>', 1],
    ['<dlx><dl-', 0],
  ])('%s nests %i deep', (text, depth) => {
    expect(listNestingDepth(text)).toBe(depth);
  });

  it('refuses a file one level past the limit before parsing it', () => {
    expect(listNestingDepth(nested(MAX_HTML_NESTING - 1))).toBe(MAX_HTML_NESTING);
    expect(() => parseHtmlBookmarks(nested(MAX_HTML_NESTING))).toThrow(TOO_DEEP_HTML_MESSAGE);
    expect(parseHtmlBookmarks(nested(20))[0].folder).toBe(Array(20).fill('f').join(' / '));
  });
});

describe('parseHtmlBookmarks fields', () => {
  it('reads tags, dates and favicons, and keeps repeated addresses', () => {
    const html = `<DL>
      <DT><A HREF="https://user@news.test:8080/a" ADD_DATE="1456433748" TAGS=" news ,, tech ,">One</A>
      <DT><A HREF="https://user@news.test:8080/a" ADD_DATE="0">Two</A>
      <DT><A HREF="http:no-slashes" add_date="abc">Three</A>
    </DL>`;
    const before = new Date().toISOString();
    const [one, two, three] = parseHtmlBookmarks(html);
    expect(one).toMatchObject({
      tags: ['news', 'tech'],
      addedAt: '2016-02-25T20:55:48.000Z',
      favicon: 'https://www.google.com/s2/favicons?domain=user@news.test:8080&sz=32',
    });
    expect(one).not.toHaveProperty('isOrganized');
    expect(two.tags).toEqual([]);
    expect(two.id).not.toBe(one.id);
    expect(two.addedAt >= before).toBe(true);
    expect(three.addedAt).toBe(two.addedAt);
    expect(three.favicon).toBe('');
  });

  it('gives records their members in the stored order', () => {
    const [bookmark] = parseHtmlBookmarks('<DL><DT><A HREF="https://a.test/">A</A></DL>');
    expect(Object.keys(bookmark)).toEqual(['id', 'title', 'url', 'folder', 'tags', 'addedAt', 'favicon']);
  });
});
