import type { ComponentProps } from 'react';
import { edgeShadow } from './edge-shadow';
import { joinClassNames } from './join-class-names';

// A column, so that the gap a page gives a card spaces its parts.
export function Card({ className, size = 'default', ...props }: ComponentProps<'div'> & { size?: 'default' | 'sm' }) {
  return (
    <div
      className={joinClassNames(
        'flex flex-col rounded-xl border border-border bg-card text-card-foreground',
        edgeShadow,
        size === 'sm' && 'rounded-lg',
        className,
      )}
      {...props}
    />
  );
}

export function CardHeader({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('grid auto-rows-min items-start gap-1.5 p-6', className)} {...props} />;
}

export function CardTitle({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('font-semibold leading-none tracking-tight', className)} {...props} />;
}

export function CardDescription({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('text-sm text-muted-foreground', className)} {...props} />;
}

export function CardAction({ className, ...props }: ComponentProps<'div'>) {
  return (
    <div
      className={joinClassNames('col-start-2 row-span-2 row-start-1 self-start justify-self-end', className)}
      {...props}
    />
  );
}

export function CardContent({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('p-6 pt-0', className)} {...props} />;
}

export function CardFooter({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('flex items-center p-6 pt-0', className)} {...props} />;
}
