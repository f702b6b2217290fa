import { createRef, type ReactElement, type Ref } from 'react';
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogContent,
  AlertDialogTitle,
  Avatar,
  AvatarFallback,
  AvatarImage,
  Badge,
  Button,
  Card,
  CardContent,
  Checkbox,
  Input,
  Label,
  Separator,
  Switch,
  Textarea,
} from './index';

type Case = [name: string, make: (ref: Ref<HTMLElement>, className: string) => ReactElement, own: string, caller: string];

// Each caller class replaces a class the control sets itself.
const cases: Case[] = [
  ['Button', (ref, c) => <Button ref={ref as Ref<HTMLButtonElement>} className={c} id="x" />, 'bg-primary', 'bg-card'],
  ['Badge', (ref, c) => <Badge ref={ref as Ref<HTMLDivElement>} className={c} id="x" />, 'px-2.5', 'px-1'],
  ['Input', (ref, c) => <Input ref={ref as Ref<HTMLInputElement>} className={c} id="x" />, 'px-3', 'px-1'],
  ['Textarea', (ref, c) => <Textarea ref={ref as Ref<HTMLTextAreaElement>} className={c} id="x" />, 'min-h-20', 'min-h-8'],
  ['Label', (ref, c) => <Label ref={ref as Ref<HTMLLabelElement>} className={c} id="x" />, 'text-sm', 'text-xs'],
  ['Card', (ref, c) => <Card ref={ref as Ref<HTMLDivElement>} className={c} id="x" />, 'rounded-xl', 'rounded-none'],
  ['CardContent', (ref, c) => <CardContent ref={ref as Ref<HTMLDivElement>} className={c} id="x" />, 'p-6', 'p-2'],
  ['Checkbox', (ref, c) => <Checkbox ref={ref as Ref<HTMLButtonElement>} className={c} id="x" />, 'rounded-sm', 'rounded-full'],
  ['Switch', (ref, c) => <Switch ref={ref as Ref<HTMLButtonElement>} className={c} id="x" />, 'w-9', 'w-12'],
  ['Separator', (ref, c) => <Separator ref={ref as Ref<HTMLDivElement>} className={c} id="x" />, 'bg-border', 'bg-muted'],
];

describe('controls', () => {
  it.each(cases)('%s hands over its element and lets the caller class win', (_name, make, own, caller) => {
    const ref = createRef<HTMLElement>();
    render(make(ref, `${caller} extra-mark`));
    const element = ref.current;
    expect(element?.isConnected).toBe(true);
    // The kit gives the id of a checkbox or switch to its hidden form input, so a label still finds it.
    expect(document.getElementById('x')).not.toBeNull();
    expect(element).toHaveClass(caller, 'extra-mark');
    expect(element).not.toHaveClass(own);
  });

  it('a disabled Button ignores presses and leaves the tab order', () => {
    const onClick = vi.fn();
    render(
      <Button disabled onClick={onClick}>
        Go
      </Button>,
    );
    const button = screen.getByRole('button', { name: 'Go' });
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('type', 'button');
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
  });

  it('a destructive background keeps the surrounding text colour', () => {
    render(<Button className="bg-destructive text-destructive-foreground">Delete</Button>);
    const button = screen.getByRole('button', { name: 'Delete' });
    expect(button).toHaveClass('bg-destructive', 'text-destructive-foreground');
    expect(button).not.toHaveClass('bg-primary');
    expect(button).not.toHaveClass('text-primary-foreground');
  });

  it('an Avatar without an image address shows its fallback', () => {
    render(
      <Avatar>
        <AvatarImage src="" alt="" />
        <AvatarFallback>QA</AvatarFallback>
      </Avatar>,
    );
    expect(screen.getByText('QA')).toBeInTheDocument();
    expect(document.querySelector('img')).toBeNull();
  });

  it('AlertDialogAction alone leaves the dialog open', () => {
    const onAction = vi.fn();
    render(
      <AlertDialog open>
        <AlertDialogContent>
          <AlertDialogTitle>Sure?</AlertDialogTitle>
          <AlertDialogAction onClick={onAction}>Do it</AlertDialogAction>
        </AlertDialogContent>
      </AlertDialog>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Do it' }));
    expect(onAction).toHaveBeenCalledOnce();
    expect(screen.getByRole('alertdialog')).toBeInTheDocument();
  });
});
